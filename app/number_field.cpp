#include "app/number_field.h"

#include <locale.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// The fields always read and write numbers with a point: the toolkit switches the process to
// the user's locale at start-up, and there the decimal separator may be a comma.
class ClassicNumbers {
  public:
    ClassicNumbers() {
        static const locale_t classic = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
        if (classic != static_cast<locale_t>(0)) previous = uselocale(classic);
    }
    ~ClassicNumbers() {
        if (previous != static_cast<locale_t>(0)) uselocale(previous);
    }
    ClassicNumbers(const ClassicNumbers&) = delete;
    ClassicNumbers& operator=(const ClassicNumbers&) = delete;

  private:
    locale_t previous = static_cast<locale_t>(0);
};

// "%6.2f" of -FLT_MAX, the longest result, is 43 characters.
constexpr int kNumberTextSize = 48;

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Length of the longest prefix of `text` that forms a decimal number: an optional sign,
// digits with at most one point among or after them (one digit at least), then an optional
// exponent (e or E, an optional sign, one digit at least). 0 when no number begins the text.
size_t decimalPrefixLength(const char* text) {
    size_t i = 0;
    if (text[i] == '+' || text[i] == '-') ++i;
    size_t digits = 0;
    for (; isDigit(text[i]); ++i) ++digits;
    if (text[i] == '.') {
        ++i;
        for (; isDigit(text[i]); ++i) ++digits;
    }
    if (digits == 0) return 0;
    const size_t mantissaEnd = i;
    if (text[i] == 'e' || text[i] == 'E') {
        ++i;
        if (text[i] == '+' || text[i] == '-') ++i;
        if (!isDigit(text[i])) return mantissaEnd;  // "1e", "1e+": the exponent is not part of it
        while (isDigit(text[i])) ++i;
    }
    return i;
}

}  // namespace

Ihandle* createNumberField() {
    Ihandle* field = IupText(nullptr);
    if (field != nullptr) IupSetAttribute(field, "SIZE", "40x");
    return field;
}

double readNumberField(Ihandle* field) {
    const char* text = field != nullptr ? IupGetAttribute(field, "VALUE") : nullptr;
    if (text == nullptr) return 0.0;
    while (isSpace(*text)) ++text;
    const size_t length = decimalPrefixLength(text);
    if (length == 0) return 0.0;
    // Only the decimal number goes to strtod, so that none of the C library's other forms
    // (hexadecimal, "inf", "nan") can be read: "0x10" reads 0, "inf" reads 0.
    const std::string number(text, length);
    ClassicNumbers classic;
    // strtod is atof with a defined result out of range; the caller sees no errno change.
    const int savedErrno = errno;
    const double value = std::strtod(number.c_str(), nullptr);
    errno = savedErrno;
    return value;
}

void writeNumberField(Ihandle* field, float value) {
    if (field == nullptr) return;
    char text[kNumberTextSize];
    {
        ClassicNumbers classic;
        std::snprintf(text, sizeof text, "%6.2f", static_cast<double>(value));
    }
    IupStoreAttribute(field, "VALUE", text);
}
