// The camera dialog's number fields on their own, without a display: the text they show for
// a value and the value they read from a text.
#include "app/number_field.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include "tests/support/picture_fixtures.h"

namespace {

class NumberField : public ::testing::Test {
  protected:
    void TearDown() override { IupDestroy(field); }
    Ihandle* field = createNumberField();
};

struct Shown {
    float value;
    const char* text;
};

TEST_F(NumberField, ShowsSixCharactersAtLeastWithTwoDecimals) {
    const Shown cases[] = {
        {10.0f, " 10.00"},
        {0.0f, "  0.00"},
        {-45.0f, "-45.00"},
        {480.0f, "480.00"},
        {1.234f, "  1.23"},
        {-0.004f, " -0.00"},
        {123456.0f, "123456.00"},
        {1e30f, "1000000015047466219876688855040.00"},
        {FLT_MAX, "340282346638528859811704183484516925440.00"},
        {-FLT_MAX, "-340282346638528859811704183484516925440.00"},
        {std::numeric_limits<float>::infinity(), "   inf"},
    };
    ASSERT_NE(field, nullptr);
    EXPECT_STREQ(IupGetAttribute(field, "SIZE"), "40x");
    for (const Shown& c : cases) {
        writeNumberField(field, c.value);
        EXPECT_STREQ(IupGetAttribute(field, "VALUE"), c.text) << "value " << c.value;
    }
}

// A numeric locale whose decimal separator is a comma, made for the test with localedef and
// set for LC_NUMERIC while it lives; the previous numeric locale comes back afterwards.
class CommaLocale {
  public:
    CommaLocale() {
        const std::string source = folder.file("comma.def");
        if (!picture_fixtures::writeTextFile(source,
                                             "LC_NUMERIC\ndecimal_point \",\"\n"
                                             "thousands_sep \"\"\ngrouping -1\n"
                                             "END LC_NUMERIC\n"))
            return;
        // -c: the other categories are left undefined on purpose.
        picture_fixtures::runCommand("localedef -c -i " + picture_fixtures::shellQuote(source) +
                                     " " + picture_fixtures::shellQuote(folder.file("comma")) +
                                     " >/dev/null 2>&1");
        const char* current = std::setlocale(LC_NUMERIC, nullptr);
        previous = current != nullptr ? current : "C";
        const char* path = std::getenv("LOCPATH");
        hadPath = path != nullptr;
        if (hadPath) previousPath = path;
        setenv("LOCPATH", folder.path().c_str(), 1);
        active = std::setlocale(LC_NUMERIC, "comma") != nullptr;
    }
    ~CommaLocale() {
        std::setlocale(LC_NUMERIC, previous.c_str());
        if (hadPath) {
            setenv("LOCPATH", previousPath.c_str(), 1);
        } else {
            unsetenv("LOCPATH");
        }
    }
    CommaLocale(const CommaLocale&) = delete;
    CommaLocale& operator=(const CommaLocale&) = delete;

    bool active = false;

  private:
    picture_fixtures::TempDir folder;
    std::string previous;
    std::string previousPath;
    bool hadPath = false;
};

struct Read {
    const char* text;
    double value;
};

// What atof makes of a decimal number: white space, an optional sign, digits with an optional
// point, an optional exponent; the longest such prefix, 0 when there is none. The C library's
// other forms (hexadecimal, inf, nan) are not numbers here, and the point is the separator in
// every locale.
TEST_F(NumberField, ReadsTheLongestDecimalPrefixInEveryLocale) {
    const Read cases[] = {
        {"640.9", 640.9},
        {"  -3.7", -3.7},
        {" \t\n\v\f\r5", 5.0},
        {"12.5xyz", 12.5},
        {"abc", 0.0},
        {"", 0.0},
        {"   ", 0.0},
        {"2,5", 2.0},
        {"+7", 7.0},
        {"007", 7.0},
        {".5", 0.5},
        {"5.", 5.0},
        {"-.5e1", -5.0},
        {"1E+2", 100.0},
        {"25e-2", 0.25},
        {"1e30", 1e30},
        {"1e40", 1e40},
        {"1e", 1.0},
        {"1e+", 1.0},
        {"1e-x", 1.0},
        {"1.2.3", 1.2},
        {"1..2", 1.0},
        {".", 0.0},
        {"-", 0.0},
        {".e5", 0.0},
        {"+-1", 0.0},
        {"- 1", 0.0},
        {"-0", -0.0},
        {"0x10", 0.0},
        {"0X1p3", 0.0},
        {"-0x1A", -0.0},
        {"inf", 0.0},
        {"-inf", 0.0},
        {"INFINITY", 0.0},
        {"nan", 0.0},
        {"NAN(123)", 0.0},
        {"\xc2\xa0"
         "5",
         0.0},  // a no-break space is not white space here
        {"1e400", HUGE_VAL},
        {"-1e400", -HUGE_VAL},
        {"1e-400", 0.0},
        {"4e-320", 4e-320},
        {"0.1000000000000000055511151231257827021181583404541015625", 0.1},
    };
    ASSERT_NE(field, nullptr);
    const auto readAll = [&](const char* localeName) {
        for (const Read& c : cases) {
            IupStoreAttribute(field, "VALUE", c.text);
            const double got = readNumberField(field);
            EXPECT_EQ(got, c.value) << "\"" << c.text << "\" in the " << localeName << " locale";
            EXPECT_EQ(std::signbit(got), std::signbit(c.value))
                << "\"" << c.text << "\" in the " << localeName << " locale";
        }
    };
    readAll("C");
    CommaLocale comma;
    ASSERT_TRUE(comma.active) << "no comma locale could be made";
    ASSERT_STREQ(std::localeconv()->decimal_point, ",");
    readAll("comma");
}

TEST(NumberFieldWithout, AFieldOrATextReadsAsZero) {
    EXPECT_EQ(readNumberField(nullptr), 0.0);
    writeNumberField(nullptr, 1.0f);  // does nothing, and does not crash
    Ihandle* field = createNumberField();
    IupStoreAttribute(field, "VALUE", nullptr);
    EXPECT_EQ(readNumberField(field), 0.0);
    IupDestroy(field);
}

}  // namespace
