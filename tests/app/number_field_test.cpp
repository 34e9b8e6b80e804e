// The camera dialog's number fields on their own, without a display: the text they show for
// a value and the value they read from a text.
#include "app/number_field.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <string>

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

struct Read {
    const char* text;
    double value;
};

TEST_F(NumberField, ReadsTheLeadingNumberAsAtofDoes) {
    const Read cases[] = {
        {"640.9", 640.9}, {"  -3.7", -3.7}, {"12.5xyz", 12.5},   {"abc", 0.0},
        {"", 0.0},        {"2,5", 2.0},     {"+7", 7.0},         {"1e30", 1e30},
        {".5", 0.5},      {"0x10", 16.0},   {"1e400", HUGE_VAL}, {"-1e400", -HUGE_VAL},
    };
    ASSERT_NE(field, nullptr);
    for (const Read& c : cases) {
        IupStoreAttribute(field, "VALUE", c.text);
        EXPECT_EQ(readNumberField(field), c.value) << "\"" << c.text << "\"";
    }
    IupStoreAttribute(field, "VALUE", "nan");
    EXPECT_TRUE(std::isnan(readNumberField(field)));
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
