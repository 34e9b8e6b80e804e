// The "Choose Compression" dialog, answered from inside the process and, as a user would,
// with real key presses and clicks through the X server (xdotool).
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/gui/iup_compression_dialog.h"
#include "tests/gui/gui_fixture.h"

namespace {

const char* const kNames[] = {"NONE", "MJPG", "FFV1"};
const char* const kDescriptions[] = {"Uncompressed RGB", "Motion JPEG", "FFV1 (lossless)"};

GtkWidget* findDialog() {
    GtkWidget* found = nullptr;
    GList* all = gtk_window_list_toplevels();
    for (GList* l = all; l != nullptr; l = l->next) {
        GtkWindow* w = GTK_WINDOW(l->data);
        const char* title = gtk_window_get_title(w);
        if (title != nullptr && std::strcmp(title, "Choose Compression") == 0 &&
            gtk_widget_get_visible(GTK_WIDGET(w))) {
            found = GTK_WIDGET(w);
        }
    }
    g_list_free(all);
    return found;
}

void collect(GtkWidget* w, std::vector<GtkWidget*>* out) {
    out->push_back(w);
    if (GTK_IS_CONTAINER(w)) {
        GList* children = gtk_container_get_children(GTK_CONTAINER(w));
        for (GList* l = children; l != nullptr; l = l->next) collect(GTK_WIDGET(l->data), out);
        g_list_free(children);
    }
}

GtkWidget* findButton(GtkWidget* dialog, const char* label) {
    std::vector<GtkWidget*> all;
    collect(dialog, &all);
    for (GtkWidget* w : all) {
        if (GTK_IS_BUTTON(w) && gtk_button_get_label(GTK_BUTTON(w)) != nullptr &&
            std::strcmp(gtk_button_get_label(GTK_BUTTON(w)), label) == 0) {
            return w;
        }
    }
    return nullptr;
}

GtkTreeView* findList(GtkWidget* dialog) {
    std::vector<GtkWidget*> all;
    collect(dialog, &all);
    for (GtkWidget* w : all) {
        if (GTK_IS_TREE_VIEW(w)) return GTK_TREE_VIEW(w);
    }
    return nullptr;
}

// The row under the list's cursor and the rows' texts.
int cursorRow(GtkTreeView* list) {
    GtkTreePath* path = nullptr;
    gtk_tree_view_get_cursor(list, &path, nullptr);
    int row = path != nullptr ? gtk_tree_path_get_indices(path)[0] : -1;
    gtk_tree_path_free(path);
    return row;
}

std::vector<std::string> rowTexts(GtkTreeView* list) {
    std::vector<std::string> texts;
    GtkTreeModel* model = gtk_tree_view_get_model(list);
    GtkTreeIter it;
    for (bool ok = gtk_tree_model_get_iter_first(model, &it); ok;
         ok = gtk_tree_model_iter_next(model, &it)) {
        gchar* name = nullptr;
        gchar* description = nullptr;
        gtk_tree_model_get(model, &it, 0, &name, 1, &description, -1);
        texts.push_back(std::string(name) + "|" + description);
        g_free(name);
        g_free(description);
    }
    return texts;
}

void selectRow(GtkTreeView* list, int row) {
    GtkTreePath* path = gtk_tree_path_new_from_indices(row, -1);
    gtk_tree_view_set_cursor(list, path, nullptr, FALSE);
    gtk_tree_path_free(path);
}

using CompressionDialogTest = GuiTest;

struct AnswerCase {
    const char* name;
    int selectRow;       // -1 keeps the preselected first row
    const char* answer;  // "OK", "Cancel", "closebox" or "activate" (double click on the row)
    int expected;
};

void PrintTo(const AnswerCase& c, std::ostream* os) {
    *os << c.name;
}

class CompressionAnswer : public GuiTest, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(CompressionAnswer, ReturnsTheChosenIndexOrMinusOne) {
    const AnswerCase& c = GetParam();
    bool seen = false;
    script({[&] {
               GtkWidget* dialog = findDialog();
               ASSERT_NE(dialog, nullptr);
               seen = true;
               GtkTreeView* list = findList(dialog);
               ASSERT_NE(list, nullptr);
               EXPECT_EQ(rowTexts(list),
                         (std::vector<std::string>{"NONE|Uncompressed RGB", "MJPG|Motion JPEG",
                                                   "FFV1|FFV1 (lossless)"}));
               EXPECT_EQ(cursorRow(list), 0);
               EXPECT_TRUE(gtk_window_get_modal(GTK_WINDOW(dialog)));
               if (c.selectRow >= 0) selectRow(list, c.selectRow);
               std::string answer = c.answer;
               if (answer == "closebox") {
                   GdkEvent* event = gdk_event_new(GDK_DELETE);
                   event->any.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(dialog)));
                   gtk_main_do_event(event);
                   gdk_event_free(event);
               } else if (answer == "activate") {
                   GtkTreePath* path = gtk_tree_path_new_from_indices(c.selectRow, -1);
                   gtk_tree_view_row_activated(list, path, gtk_tree_view_get_column(list, 0));
                   gtk_tree_path_free(path);
               } else {
                   GtkWidget* button = findButton(dialog, c.answer);
                   ASSERT_NE(button, nullptr) << c.answer;
                   gtk_button_clicked(GTK_BUTTON(button));
               }
           }},
           200);
    EXPECT_EQ(iupChooseCompression(3, kNames, kDescriptions), c.expected);
    EXPECT_TRUE(seen);
    iupTestFlush();
    EXPECT_EQ(findDialog(), nullptr);  // gone after the answer
}

INSTANTIATE_TEST_SUITE_P(Cases, CompressionAnswer,
                         ::testing::Values(AnswerCase{"OkTakesTheFirstRow", -1, "OK", 0},
                                           AnswerCase{"OkTakesTheSelectedRow", 2, "OK", 2},
                                           AnswerCase{"DoubleClickTakesTheRow", 1, "activate", 1},
                                           AnswerCase{"CancelTakesNothing", 1, "Cancel", -1},
                                           AnswerCase{"CloseBoxTakesNothing", -1, "closebox", -1}),
                         [](const ::testing::TestParamInfo<AnswerCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(CompressionDialogTest, NothingToChooseAsksNothing) {
    EXPECT_EQ(iupChooseCompression(0, kNames, kDescriptions), -1);
    EXPECT_EQ(iupChooseCompression(3, nullptr, kDescriptions), -1);
    const char* const oneName[] = {"ONLY"};
    script({[&] {
               GtkWidget* dialog = findDialog();
               ASSERT_NE(dialog, nullptr);
               EXPECT_EQ(rowTexts(findList(dialog)), std::vector<std::string>{"ONLY|"});
               gtk_button_clicked(GTK_BUTTON(findButton(dialog, "OK")));
           }},
           200);
    EXPECT_EQ(iupChooseCompression(1, oneName, nullptr), 0);  // no descriptions: blank ones
}

// Answers through the X server: keys go to the focused window, clicks to the pixel under
// the pointer. These run one at a time (they share the display's focus and pointer).
class CompressionDialogXdo : public GuiTest {
  protected:
    void TearDown() override {
        // xdotool is let finish (killed between a key's press and release, it would leave the
        // key held down for the next test); one still waiting after that must not answer
        // another test's dialog.
        for (GPid pid : children_) {
            bool ended = false;
            for (int i = 0; i < 500 && !ended; ++i) {
                ended = waitpid(pid, nullptr, WNOHANG) == pid;
                if (!ended) g_usleep(10000);
            }
            if (!ended) {
                kill(-pid, SIGKILL);
                waitpid(pid, nullptr, 0);
            }
        }
        children_.clear();
        GuiTest::TearDown();
    }

    // Starts a shell command in a process group of its own.
    void spawn(const std::string& command) {
        const char* argv[] = {"/bin/sh", "-c", command.c_str(), nullptr};
        GError* error = nullptr;
        GPid pid = 0;
        ASSERT_TRUE(g_spawn_async(
            nullptr, const_cast<char**>(argv), nullptr, G_SPAWN_DO_NOT_REAP_CHILD,
            [](gpointer) { setpgid(0, 0); }, nullptr, &pid, &error))
            << (error != nullptr ? error->message : "");
        children_.push_back(pid);
    }

    // Runs the chooser while xdotool answers it; gives up (Cancel, and a failure) after a while.
    int chooseWhile(std::vector<std::function<void()>> steps) {
        timedOut_ = false;
        guint guard = g_timeout_add_seconds(
            20,
            [](gpointer self) -> gboolean {
                static_cast<CompressionDialogXdo*>(self)->timedOut_ = true;
                if (GtkWidget* dialog = findDialog()) {
                    gtk_button_clicked(GTK_BUTTON(findButton(dialog, "Cancel")));
                }
                return G_SOURCE_REMOVE;
            },
            this);
        script(std::move(steps), 100);
        int chosen = iupChooseCompression(3, kNames, kDescriptions);
        if (!timedOut_) g_source_remove(guard);
        EXPECT_FALSE(timedOut_) << "xdotool did not answer the dialog";
        return chosen;
    }

    // Focuses the dialog's window, then presses the keys (through XTEST, like a keyboard).
    void keys(const std::string& names) {
        spawn(
            "xdotool search --sync --onlyvisible --name '^Choose Compression$' "
            "windowfocus --sync %1 && xdotool key --delay 50 " +
            names);
    }

    bool timedOut_ = false;
    std::vector<GPid> children_;
};

TEST_F(CompressionDialogXdo, ReturnTakesTheFirstRow) {
    EXPECT_EQ(chooseWhile({[&] { keys("Return"); }}), 0);
}

TEST_F(CompressionDialogXdo, DownThenReturnTakesTheSecondRow) {
    EXPECT_EQ(chooseWhile({[&] { keys("Down Return"); }}), 1);
}

TEST_F(CompressionDialogXdo, EscapeCancels) {
    EXPECT_EQ(chooseWhile({[&] { keys("Escape"); }}), -1);
}

TEST_F(CompressionDialogXdo, ClickingTheButtons) {
    auto clickOn = [&](const char* label) {
        return [this, label] {
            GtkWidget* dialog = findDialog();
            ASSERT_NE(dialog, nullptr);
            for (int i = 0; i < 50 && !gtk_widget_get_mapped(dialog); ++i) iupTestFlush();
            // The list measures its rows after the window is mapped, and the window then
            // grows: the buttons' place is known only once that has settled.
            iupTestFlush();
            GtkWidget* button = findButton(dialog, label);
            ASSERT_NE(button, nullptr);
            int x = 0;
            int y = 0;
            screenOrigin(button, &x, &y);
            x += gtk_widget_get_allocated_width(button) / 2;
            y += gtk_widget_get_allocated_height(button) / 2;
            spawn("xdotool mousemove --sync " + std::to_string(x) + " " + std::to_string(y) +
                  " click 1");
        };
    };
    EXPECT_EQ(chooseWhile({clickOn("OK")}), 0);
    EXPECT_EQ(chooseWhile({clickOn("Cancel")}), -1);
}

}  // namespace
