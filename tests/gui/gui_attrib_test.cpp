// Attribute tables: pointer versus copy, the attribute-string parser, inheritance, defaults,
// class values before and after mapping, and callbacks bound by name.
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "tests/gui/gui_fixture.h"

namespace {

using AttributeTest = GuiTest;

TEST_F(AttributeTest, SetKeepsThePointerStoreKeepsACopy) {
    Ihandle* label = IupLabel("x");
    char buffer[] = "first";
    IupSetAttribute(label, "BYPOINTER", buffer);
    IupStoreAttribute(label, "BYCOPY", buffer);
    // IupSetAttribute keeps the caller's pointer itself, while IupStoreAttribute hands back a
    // different address that holds its own copy.
    EXPECT_EQ(IupGetAttribute(label, "BYPOINTER"), buffer);
    EXPECT_NE(IupGetAttribute(label, "BYCOPY"), buffer);
    // Rewriting the buffer shows through the pointer-held value only; the stored copy still reads
    // "first".
    std::strcpy(buffer, "later");
    EXPECT_STREQ(IupGetAttribute(label, "BYPOINTER"), "later");
    EXPECT_STREQ(IupGetAttribute(label, "BYCOPY"), "first");

    // Any object can hang on an element this way and come back as the same address.
    struct Owner {
        int id;
    } owner = {42};
    // The value need not be a string: any address round-trips unchanged.
    IupSetAttribute(label, "this", reinterpret_cast<char*>(&owner));
    EXPECT_EQ(reinterpret_cast<Owner*>(IupGetAttribute(label, "this")), &owner);

    // Storing a value read from the same attribute must survive the old copy going away.
    IupStoreAttribute(label, "BYCOPY", IupGetAttribute(label, "BYCOPY"));
    EXPECT_STREQ(IupGetAttribute(label, "BYCOPY"), "first");

    // A null value removes the attribute, for either way of setting it, so both reads give null.
    IupSetAttribute(label, "BYPOINTER", nullptr);
    IupStoreAttribute(label, "BYCOPY", nullptr);
    EXPECT_EQ(IupGetAttribute(label, "BYPOINTER"), nullptr);
    EXPECT_EQ(IupGetAttribute(label, "BYCOPY"), nullptr);
    IupDestroy(label);
}

TEST_F(AttributeTest, NamesAreCaseSensitive) {
    Ihandle* label = IupLabel(nullptr);
    IupStoreAttribute(label, "color", "RED");
    EXPECT_STREQ(IupGetAttribute(label, "color"), "RED");
    // A name differing only in letter case is a different attribute and finds nothing.
    EXPECT_EQ(IupGetAttribute(label, "COLOR"), nullptr);
    IupDestroy(label);
}

struct ParseCase {
    const char* name;
    const char* input;
    // Expected values after parsing; null = not set. "OLD" starts out as "old".
    std::vector<std::pair<const char*, const char*>> expected;
};

// GoogleTest prints the parameter by its case name in failure messages instead of dumping the
// struct.
void PrintTo(const ParseCase& c, std::ostream* os) {
    *os << c.name;
}

class SetAttributesParse : public GuiTest, public ::testing::WithParamInterface<ParseCase> {};

TEST_P(SetAttributesParse, StoresCopiesOfWhatTheStringSays) {
    const ParseCase& c = GetParam();
    Ihandle* label = IupLabel(nullptr);
    // OLD is seeded so cases can show a removal, or that names the string does not mention are
    // left alone.
    IupStoreAttribute(label, "OLD", "old");
    std::string input = c.input;
    EXPECT_EQ(IupSetAttributes(label, &input[0]), label);
    // The values are copies: the caller's buffer may change at once.
    for (char& ch : input) ch = '?';
    for (const auto& e : c.expected) {
        const char* got = IupGetAttribute(label, e.first);
        // A null expectation means the attribute must be absent, not an empty string.
        if (e.second == nullptr) {
            EXPECT_EQ(got, nullptr) << e.first;
        } else {
            ASSERT_NE(got, nullptr) << e.first;
            EXPECT_STREQ(got, e.second) << e.first;
        }
    }
    IupDestroy(label);
}

// Each case's name becomes its test name. For bare words the last word before a comma wins:
// "TITLE=Hello World" stores World, and "A B=3" sets only B. A name with no value, or with "=" and
// nothing after it, removes that attribute. Empty entries and a value with no name are skipped. A
// quote with no closing quote swallows the rest of the string.
INSTANTIATE_TEST_SUITE_P(
    Cases, SetAttributesParse,
    ::testing::Values(
        ParseCase{"TwoPairs", "A=1, B=2", {{"A", "1"}, {"B", "2"}}},
        ParseCase{"ColourPreview",
                  "RASTERSIZE=400x160, XMIN=0, XMAX=99, POSX=0, DX=10",
                  {{"RASTERSIZE", "400x160"},
                   {"XMIN", "0"},
                   {"XMAX", "99"},
                   {"POSX", "0"},
                   {"DX", "10"}}},
        ParseCase{"QuotedValueKeepsSpaces", "TITLE=\"Hello World\"", {{"TITLE", "Hello World"}}},
        ParseCase{"UnquotedKeepsLastWord", "TITLE=Hello World", {{"TITLE", "World"}}},
        ParseCase{
            "QuotesProtectCommaAndEquals", "A=\"x, y = z\", B=2", {{"A", "x, y = z"}, {"B", "2"}}},
        ParseCase{"NameWithoutValueRemoves", "A=1, OLD", {{"A", "1"}, {"OLD", nullptr}}},
        ParseCase{"EqualsWithoutValueRemoves", "OLD=", {{"OLD", nullptr}}},
        ParseCase{"WhitespaceBetweenTokens", "  A =  7 ,\tB=\n8\r\f\v", {{"A", "7"}, {"B", "8"}}},
        ParseCase{"EmptyQuotedValue", "A=\"\"", {{"A", ""}}},
        ParseCase{"HashAndPercentAreOrdinary", "A=#FF0000, B=%d", {{"A", "#FF0000"}, {"B", "%d"}}},
        ParseCase{"EmptyAssignmentsSkipped", "A=1,,B=2,", {{"A", "1"}, {"B", "2"}}},
        ParseCase{"LaterNameReplacesEarlier", "A B=3", {{"A", nullptr}, {"B", "3"}}},
        ParseCase{"UnclosedQuoteRunsToEnd", "A=\"open, B=2", {{"A", "open, B=2"}, {"B", nullptr}}},
        ParseCase{"ValueWithoutName", "=5, A=1", {{"A", "1"}, {"OLD", "old"}}},
        ParseCase{"Empty", "", {{"OLD", "old"}}}),
    [](const ::testing::TestParamInfo<ParseCase>& info) { return std::string(info.param.name); });

TEST_F(AttributeTest, SetAttributesKeepsLongValuesWhole) {
    Ihandle* label = IupLabel(nullptr);
    std::string value(1000, 'v');
    // The concatenated string is a temporary destroyed at the end of this statement, so the reads
    // below work only because both values were copied.
    IupSetAttributes(label, ("A=" + value + ", B=\"" + value + " w\"").c_str());
    EXPECT_EQ(std::string(IupGetAttribute(label, "A")), value);
    EXPECT_EQ(std::string(IupGetAttribute(label, "B")), value + " w");
    IupDestroy(label);
}

TEST_F(AttributeTest, UnknownNamesAreFoundUpTheParentChain) {
    Ihandle* button = IupButton("b", nullptr);
    Ihandle* box = IupVbox(button, nullptr);
    Ihandle* dialog = IupDialog(box);
    int owner = 0;
    // Set on the dialog, this pointer is found from the button two levels below it.
    IupSetAttribute(dialog, "this", reinterpret_cast<char*>(&owner));
    IupStoreAttribute(dialog, "MYDATA", "dialog's");
    IupStoreAttribute(box, "MYDATA", "box's");
    IupStoreAttribute(dialog, "TITLE", "Dialog");
    IupStoreAttribute(dialog, "SIZE", "100x100");
    IupStoreAttribute(dialog, "CLOSE_CB", "some_cb");
    EXPECT_EQ(IupGetAttribute(button, "this"), reinterpret_cast<char*>(&owner));
    EXPECT_STREQ(IupGetAttribute(button, "MYDATA"), "box's");  // the nearest wins
    IupStoreAttribute(button, "MYDATA", "own");
    EXPECT_STREQ(IupGetAttribute(button, "MYDATA"), "own");
    // Titles, sizes and callbacks belong to their element only.
    EXPECT_STREQ(IupGetAttribute(button, "TITLE"), "b");
    // The box has no title of its own and does not inherit the dialog's.
    EXPECT_EQ(IupGetAttribute(box, "TITLE"), nullptr);
    EXPECT_EQ(IupGetAttribute(box, "SIZE"), nullptr);
    // A callback name stored on the dialog is not seen from its children.
    EXPECT_EQ(IupGetAttribute(button, "CLOSE_CB"), nullptr);
    IupDestroy(dialog);
}

TEST_F(AttributeTest, UnsetAttributesGiveTheClassDefaults) {
    Ihandle* canvas = IupCanvas(nullptr);
    Ihandle* val = IupVal("VERTICAL");
    Ihandle* dialog = IupDialog(IupVbox(canvas, val, nullptr));
    // None of these were set, so the values come from each element's class; the dialog has no
    // default TITLE.
    EXPECT_STREQ(IupGetAttribute(dialog, "MAXBOX"), "YES");
    EXPECT_STREQ(IupGetAttribute(dialog, "RESIZE"), "YES");
    EXPECT_EQ(IupGetAttribute(dialog, "TITLE"), nullptr);
    EXPECT_STREQ(IupGetAttribute(canvas, "XMAX"), "1.0");
    EXPECT_STREQ(IupGetAttribute(val, "MIN"), "0");
    EXPECT_STREQ(IupGetAttribute(val, "MAX"), "1");
    EXPECT_STREQ(IupGetAttribute(val, "VALUE"), "0");
    // A name that is neither set nor given a class default reads as null.
    EXPECT_EQ(IupGetAttribute(canvas, "NOSUCHTHING"), nullptr);
    IupDestroy(dialog);
}

TEST_F(AttributeTest, ClassAttributesSetBeforeAndAfterMapping) {
    Ihandle* label = IupLabel("label before");
    Ihandle* button = IupButton("button before", nullptr);
    Ihandle* byCopy = IupText(nullptr);
    Ihandle* byPointer = IupText(nullptr);
    Ihandle* empty = IupText(nullptr);
    Ihandle* frame = IupFrame(IupVbox(label, button, byCopy, byPointer, empty, nullptr));
    IupStoreAttribute(frame, "TITLE", "frame before");
    Ihandle* dialog = IupDialog(frame);
    IupStoreAttribute(dialog, "TITLE", "dialog before");
    IupStoreAttribute(byCopy, "VALUE", "copied");
    static const char kPointed[] = "pointed";
    IupSetAttribute(byPointer, "VALUE", kPointed);
    EXPECT_EQ(IupGetAttribute(empty, "VALUE"), nullptr);  // nothing yet, nothing mapped

    // Mapping creates the GTK widgets, and the values stored beforehand, by copy or by pointer,
    // must reach them.
    ASSERT_EQ(IupMap(dialog), IUP_NOERROR);
    EXPECT_STREQ(gtk_label_get_text(GTK_LABEL(iupTestWidget(label))), "label before");
    EXPECT_STREQ(gtk_button_get_label(GTK_BUTTON(iupTestWidget(button))), "button before");
    EXPECT_STREQ(gtk_frame_get_label(GTK_FRAME(iupTestWidget(frame))), "frame before");
    EXPECT_STREQ(gtk_window_get_title(GTK_WINDOW(iupTestWidget(dialog))), "dialog before");
    EXPECT_STREQ(gtk_entry_get_text(GTK_ENTRY(iupTestWidget(byCopy))), "copied");
    EXPECT_STREQ(gtk_entry_get_text(GTK_ENTRY(iupTestWidget(byPointer))), "pointed");
    EXPECT_STREQ(IupGetAttribute(empty, "VALUE"), "");  // mapped: "" rather than null

    // Once mapped, storing a title updates the native widget at once, and reading it back still
    // gives the new text.
    IupStoreAttribute(label, "TITLE", "label after");
    IupStoreAttribute(button, "TITLE", "button after");
    IupStoreAttribute(frame, "TITLE", "frame after");
    IupStoreAttribute(dialog, "TITLE", "dialog after");
    EXPECT_STREQ(gtk_label_get_text(GTK_LABEL(iupTestWidget(label))), "label after");
    EXPECT_STREQ(gtk_button_get_label(GTK_BUTTON(iupTestWidget(button))), "button after");
    EXPECT_STREQ(gtk_frame_get_label(GTK_FRAME(iupTestWidget(frame))), "frame after");
    EXPECT_STREQ(gtk_window_get_title(GTK_WINDOW(iupTestWidget(dialog))), "dialog after");
    EXPECT_STREQ(IupGetAttribute(button, "TITLE"), "button after");

    // A mapped text field's VALUE is the widget's text, whoever changed it.
    char buffer[] = "  1.50";
    // The stored copy is independent of the buffer, which is overwritten right after.
    IupStoreAttribute(byCopy, "VALUE", buffer);
    std::strcpy(buffer, "xxxxx");
    EXPECT_STREQ(IupGetAttribute(byCopy, "VALUE"), "  1.50");
    // Position -1 puts the caret at the end, so the typed 7 is appended: "  1.50" becomes "
    // 1.507".
    gtk_editable_set_position(GTK_EDITABLE(iupTestWidget(byCopy)), -1);
    iupTestType(byCopy, "7");
    EXPECT_STREQ(IupGetAttribute(byCopy, "VALUE"), "  1.507");
    // On a mapped field a null VALUE clears the entry, and it reads back as "" rather than null.
    IupSetAttribute(byPointer, "VALUE", nullptr);
    EXPECT_STREQ(IupGetAttribute(byPointer, "VALUE"), "");
    IupDestroy(dialog);
}

// Counters for the callbacks below; each test that uses them resets them first because they are
// globals.
int gClicks = 0;
int gOtherClicks = 0;
int gDefaultActions = 0;
int countClick(Ihandle*) {
    ++gClicks;
    return IUP_DEFAULT;
}
int countOther(Ihandle*) {
    ++gOtherClicks;
    return IUP_DEFAULT;
}
int countDefault(Ihandle*) {
    ++gDefaultActions;
    return IUP_DEFAULT;
}

TEST_F(AttributeTest, CallbacksAreLookedUpByNameWhenTheEventFires) {
    gClicks = gOtherClicks = gDefaultActions = 0;
    // The button names its action "late_cb", which has no function bound to it yet.
    Ihandle* button = IupButton("Press", "late_cb");
    Ihandle* unbound = IupButton("Nobody", "unbound_cb");
    Ihandle* dialog = IupDialog(IupVbox(button, unbound, nullptr));
    IupMap(dialog);
    // With nothing bound to either name, the clicks call nothing.
    iupTestClick(button);
    iupTestClick(unbound);
    EXPECT_EQ(gClicks, 0);

    // Bound after the button was made and mapped.
    EXPECT_EQ(IupSetFunction("late_cb", countClick), nullptr);
    iupTestClick(button);
    EXPECT_EQ(gClicks, 1);

    // Rebinding the name changes what every element using it calls.
    EXPECT_EQ(IupSetFunction("late_cb", countOther), countClick);
    iupTestClick(button);
    EXPECT_EQ(gClicks, 1);
    EXPECT_EQ(gOtherClicks, 1);

    // A name that nothing is bound to falls back to DEFAULT_ACTION.
    IupSetFunction("DEFAULT_ACTION", countDefault);
    iupTestClick(unbound);
    EXPECT_EQ(gDefaultActions, 1);

    // Unbinding returns the function that was bound; unbinding again returns null.
    EXPECT_EQ(IupSetFunction("late_cb", nullptr), countOther);
    EXPECT_EQ(IupSetFunction("late_cb", nullptr), nullptr);
    IupSetFunction("DEFAULT_ACTION", nullptr);
    // With both late_cb and DEFAULT_ACTION unbound, this click calls nothing, so the count stays
    // at 1.
    iupTestClick(button);
    EXPECT_EQ(gOtherClicks, 1);

    // The action is the element's own attribute: changing it rebinds the button.
    IupSetFunction("other_cb", countClick);
    // Storing a new ACTION name points the button at other_cb, so the click reaches countClick.
    IupStoreAttribute(button, "ACTION", "other_cb");
    iupTestClick(button);
    EXPECT_EQ(gClicks, 2);
    IupDestroy(dialog);
}

// Each entry is the character the callback received and the text the edit would leave.
std::vector<std::pair<int, std::string>> gEdits;
// Any non-digit in the text the edit would produce makes the callback refuse the edit with
// IUP_IGNORE.
int filterDigits(Ihandle*, int c, char* candidate) {
    gEdits.emplace_back(c, candidate);
    for (const char* p = candidate; *p != '\0'; ++p) {
        if (*p < '0' || *p > '9') return IUP_IGNORE;
    }
    return IUP_DEFAULT;
}

TEST_F(AttributeTest, TextActionSeesTheTextAsTheEditWouldLeaveIt) {
    gEdits.clear();
    Ihandle* text = IupText("digits_cb");
    IupSetFunction("digits_cb", asCallback(filterDigits));
    Ihandle* dialog = IupDialog(text);
    IupMap(dialog);
    IupStoreAttribute(text, "VALUE", "12");  // set by the program: no callback
    EXPECT_TRUE(gEdits.empty());
    // The caret sits after the 1, so typing '3' would give "132", which is accepted; 'a' would
    // then give "13a2", which is refused.
    gtk_editable_set_position(GTK_EDITABLE(iupTestWidget(text)), 1);
    iupTestType(text, "3a");
    ASSERT_EQ(gEdits.size(), 2u);
    EXPECT_EQ(gEdits[0], std::make_pair(static_cast<int>('3'), std::string("132")));
    EXPECT_EQ(gEdits[1], std::make_pair(static_cast<int>('a'), std::string("13a2")));
    EXPECT_STREQ(IupGetAttribute(text, "VALUE"), "132");  // the letter was refused
    // Deleting the first character reports character 0 with the text that would remain, "32".
    gtk_editable_delete_text(GTK_EDITABLE(iupTestWidget(text)), 0, 1);
    ASSERT_EQ(gEdits.size(), 3u);
    EXPECT_EQ(gEdits[2], std::make_pair(0, std::string("32")));
    EXPECT_STREQ(IupGetAttribute(text, "VALUE"), "32");
    IupDestroy(dialog);
}

}  // namespace
