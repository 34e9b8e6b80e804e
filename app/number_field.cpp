#include "app/number_field.h"

#include <locale.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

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

}  // namespace

Ihandle* createNumberField() {
    Ihandle* field = IupText(nullptr);
    if (field != nullptr) IupSetAttribute(field, "SIZE", "40x");
    return field;
}

double readNumberField(Ihandle* field) {
    const char* text = field != nullptr ? IupGetAttribute(field, "VALUE") : nullptr;
    if (text == nullptr) return 0.0;
    ClassicNumbers classic;
    // strtod is atof with a defined result out of range; the caller sees no errno change.
    const int savedErrno = errno;
    const double value = std::strtod(text, nullptr);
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
