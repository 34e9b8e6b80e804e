/*
 * Tests the camera setup dialog by driving its window as a user would. Each test builds a fresh
 * CameraSetup and opens it with show() inside whileShown. The driver types into the nine text
 * fields in layout order and ends the dialog with Ok, Cancel or the close box. The stored values
 * are then read back through the getters and compared with kDefaults, so each case differs from
 * the defaults only in the field it edits. The case tables fix how typed text is read, narrowed to
 * float or int, and shown again on the next opening.
 */
#include "app/camera_setup.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "dialog_driver.h"

namespace {

const char* const kTitle = "Camera Setup";

// The fields in layout order: eye x, y, z; look-at x, y, z; eye distance; width; height.
enum Field : size_t { EyeX, EyeY, EyeZ, AtX, AtY, AtZ, Distance, Width, Height, FieldCount };

// EyeX to Distance are 0 to 6, so a Field below Width indexes values directly, as the typed-case
// test relies on.
struct Stored {
    float values[7];  // eye x, y, z, look-at x, y, z, eye distance
    int width;
    int height;
};

Stored storedValues(const CameraSetup& setup) {
    // Zero-initialised so every compared member has a defined value even before the getters write
    // into it.
    Stored s{};
    setup.getEye(&s.values[0], &s.values[1], &s.values[2]);
    setup.getLookAt(&s.values[3], &s.values[4], &s.values[5]);
    setup.getEyeDistance(&s.values[6]);
    setup.getImageSize(&s.width, &s.height);
    return s;
}

// Exact equality is intended: each expected value goes through the same float or int conversion as
// the stored one.
void expectStored(const Stored& actual, const Stored& expected, const std::string& what) {
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(actual.values[i], expected.values[i]) << what << ", value " << i;
    }
    EXPECT_EQ(actual.width, expected.width) << what << ", width";
    EXPECT_EQ(actual.height, expected.height) << what << ", height";
}

const Stored kDefaults = {{-45.0f, -45.0f, 10.0f, 0.0f, 0.0f, 0.0f, 2.0f}, 480, 240};
// The texts show two decimals, right-aligned in six characters: -45 gives "-45.00", 10 gives "
// 10.00", and 480 already takes six characters, so it gets no padding.
const std::vector<std::string> kDefaultTexts = {"-45.00", "-45.00", " 10.00", "  0.00", "  0.00",
                                                "  0.00", "  2.00", "480.00", "240.00"};

using Edits = std::vector<std::pair<Field, std::string>>;

// Opens the dialog, notes what the fields show, types the edits and ends the dialog with
// the given button label (or the close box when it is empty). Returns the texts shown.
std::vector<std::string> openEditAndEnd(CameraSetup& setup, const Edits& edits,
                                        const std::string& endWith) {
    // Captured before any edit, so the result shows what the opening displayed, not what was
    // typed.
    std::vector<std::string> shown;
    const bool driven = whileShown(
        kTitle,
        [&](GtkWindow* window) {
            shown = fieldTexts(window);
            for (const auto& edit : edits) typeIntoField(window, edit.first, edit.second);
            if (endWith.empty()) {
                pressCloseBox(window);
            } else {
                EXPECT_TRUE(pressButton(window, endWith)) << "no button " << endWith;
            }
        },
        [&] { setup.show(); });
    // False when the dialog did not show within the driver's time limit, or when it stayed open
    // after the lambda ran and the driver had to close it.
    EXPECT_TRUE(driven) << "the dialog did not show, or did not close";
    return shown;
}

// The getters already return the defaults before the dialog has ever been shown.
TEST(CameraSetup, FirstOpeningShowsTheDefaults) {
    CameraSetup setup;
    expectStored(storedValues(setup), kDefaults, "before the first opening");
    const std::vector<std::string> shown = openEditAndEnd(setup, {}, "Cancel");
    EXPECT_EQ(shown, kDefaultTexts);
}

struct TypedCase {
    const char* name;
    Field field;
    const char* typed;
    // A double can hold every float expectation as well as INT_MAX and INT_MIN exactly, so one
    // column serves all nine fields.
    double stored;  // the value the field's slot holds after Ok
};

// Together the cases show that a leading decimal number is read and reading stops at the first
// character that cannot continue it. Hexadecimal, inf and nan are refused and read as 0. The
// number is read as a double before narrowing: 1e40 becomes an infinite float, while width and
// height truncate toward zero and clamp to the int range.
const TypedCase kTypedCases[] = {
    {"letters read as 0", EyeX, "abc", 0.0},
    {"an empty field reads as 0", AtZ, "", 0.0},
    {"text after the number is ignored", AtX, "  12.5xyz", 12.5},
    {"a comma ends the number", EyeY, "2,5", 2.0},
    {"the eye distance keeps every digit", Distance, "1.234", 1.234},
    {"a float as large as 1e30 is kept", EyeZ, "1e30", 1e30},
    {"the width truncates toward zero", Width, "640.9", 640},
    {"a negative height truncates toward zero", Height, "-3.7", -3},
    {"a width beyond int is clamped", Width, "1e30", INT_MAX},
    {"a height below int is clamped", Height, "-1e30", INT_MIN},
    {"a width that is not a number reads as 0", Width, "nan", 0},
    {"inf is no number", EyeX, "inf", 0.0},
    {"a width of inf is no number either", Width, "inf", 0},
    {"a hexadecimal width reads its leading 0", Width, "0x10", 0},
    {"1e40 is read whole and is beyond a float: infinite", AtY, "1e40", HUGE_VAL},
};

TEST(CameraSetup, OkStoresWhatWasTypedIntoItsOwnValue) {
    for (const TypedCase& c : kTypedCases) {
        // A fresh setup for each case, so no earlier edit leaks into the next expectation.
        CameraSetup setup;
        openEditAndEnd(setup, {{c.field, c.typed}}, "Ok");
        Stored expected = kDefaults;
        if (c.field == Width) {
            expected.width = static_cast<int>(c.stored);
        } else if (c.field == Height) {
            expected.height = static_cast<int>(c.stored);
        } else {
            expected.values[c.field] = static_cast<float>(c.stored);
        }
        expectStored(storedValues(setup), expected, c.name);
    }
}

struct RedisplayCase {
    const char* name;
    Field field;
    const char* typed;
    const char* shownNext;
};

// A clamped width of INT_MAX, 2147483647, has no exact float; it is shown as the nearest float,
// 2^31, which is 2147483648.00.
const RedisplayCase kRedisplayCases[] = {
    {"two decimals with the padding", Distance, "1.234", "  1.23"},
    {"1e30 in full", EyeX, "1e30", "1000000015047466219876688855040.00"},
    {"the longest float in full", AtY, "-3.4028234663852886e38",
     "-340282346638528859811704183484516925440.00"},
    {"a clamped width as the nearest float", Width, "1e30", "2147483648.00"},
    {"a negative height", Height, "-3.7", " -3.00"},
};

TEST(CameraSetup, NextOpeningShowsTheStoredValue) {
    for (const RedisplayCase& c : kRedisplayCases) {
        CameraSetup setup;
        openEditAndEnd(setup, {{c.field, c.typed}}, "Ok");
        std::vector<std::string> expected = kDefaultTexts;
        // Fields are numbered in layout order, so a Field also indexes the shown texts.
        expected[c.field] = c.shownNext;
        EXPECT_EQ(openEditAndEnd(setup, {}, "Cancel"), expected) << c.name;
    }
}

// Ok stores the typed text at full precision, 1.234. A second Ok without edits re-reads the text
// then shown, "  1.23", so the stored value becomes 1.23.
TEST(CameraSetup, OkWithoutEditingStoresTheRoundedText) {
    CameraSetup setup;
    openEditAndEnd(setup, {{Distance, "1.234"}}, "Ok");
    float distance = 0.0f;
    setup.getEyeDistance(&distance);
    EXPECT_EQ(distance, 1.234f);
    openEditAndEnd(setup, {}, "Ok");
    setup.getEyeDistance(&distance);
    EXPECT_EQ(distance, 1.23f);
}

TEST(CameraSetup, CancelAndTheCloseBoxKeepTheOldValues) {
    const Edits everyField = {{EyeX, "1"},     {EyeY, "2"},   {EyeZ, "3"},
                              {AtX, "4"},      {AtY, "5"},    {AtZ, "6"},
                              {Distance, "7"}, {Width, "64"}, {Height, "32"}};
    // An empty label makes openEditAndEnd use the close box instead of a button.
    for (const char* endWith : {"Cancel", ""}) {
        const std::string way = *endWith ? endWith : "the close box";
        CameraSetup setup;
        openEditAndEnd(setup, everyField, endWith);
        expectStored(storedValues(setup), kDefaults, way);
        EXPECT_EQ(openEditAndEnd(setup, {}, "Cancel"), kDefaultTexts) << way;
    }
}

// While the dialog is open, every field holds 99, yet the getters still return the defaults:
// nothing typed reaches the stored values before the dialog ends.
TEST(CameraSetup, GettersIgnoreTheEditedFieldsWhileOpen) {
    CameraSetup setup;
    Stored whileOpen{};
    const bool driven = whileShown(
        kTitle,
        [&](GtkWindow* window) {
            for (size_t f = 0; f < FieldCount; ++f) typeIntoField(window, f, "99");
            whileOpen = storedValues(setup);
            pressButton(window, "Cancel");
        },
        [&] { setup.show(); });
    ASSERT_TRUE(driven);
    expectStored(whileOpen, kDefaults, "while the dialog is open");
}

TEST(CameraSetup, OkWithoutAnOwnerLeavesTheDialogOpen) {
    // A button that belongs to no CameraSetup dialog: the callback finds no owner and returns
    // IUP_DEFAULT, which does not close anything.
    Ihandle* stray = IupButton("Ok", "cameraSetup_okCB");
    EXPECT_EQ(cameraSetup_okCB(stray), IUP_DEFAULT);
    IupDestroy(stray);
}

}  // namespace
