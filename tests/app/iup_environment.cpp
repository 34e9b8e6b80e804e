// Opens the toolkit once for the whole test program, as the program's entry does.
#include <gtest/gtest.h>

#include "platform/gui/iup.h"

namespace {

class IupEnvironment : public ::testing::Environment {
  public:
    void SetUp() override {
        ASSERT_NE(IupOpen(nullptr, nullptr), IUP_ERROR) << "no display (run under Xvfb)";
        IupControlsOpen();
    }
    void TearDown() override { IupClose(); }
};

const ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new IupEnvironment);

}  // namespace
