#include <gtest/gtest.h>

#include "platform/system/HeadlessTest.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"

namespace {

// Lets the window system run its idle handling once; answers how often OnIdle ran.
int IdlesOfOneWait() {
  struct TSide {
    int Idles = 0;
    void Idle(TObject*, bool& Done) {
      ++Idles;
      Done = true;
    }
  } Side;
  Application->OnIdle = TIdleEvent(&Side, &TSide::Idle);
  PostThreadMessage(GetCurrentThreadId(), WM_USER, 0, 0);
  WaitMessage(); // idles first, then finds the posted message
  Application->ProcessMessages();
  Application->OnIdle = nullptr;
  return Side.Idles;
}

TEST(Unload, NothingInTheWindowSystemPointsIntoTheLibraryAfterwards) {
  auto* F = new TForm(nullptr, 0);
  F->Show();
  HWND FormWnd = F->Handle();
  HWND ListWnd = PopupList()->Window();
  HWND AppWnd = Application->Handle();
  Application->ProcessMessages(); // the form's first paint
  char Name[128] = {};
  ASSERT_GT(GetClassName(FormWnd, Name, sizeof Name), 0);
  EXPECT_NE(std::string(Name).find("TForm."), std::string::npos); // names carry the library copy
  EXPECT_EQ(IdlesOfOneWait(), 1);
  DoneClassLibrary();
  EXPECT_FALSE(IsWindow(FormWnd));
  EXPECT_FALSE(IsWindow(ListWnd));
  EXPECT_FALSE(IsWindow(AppWnd));
  WNDCLASS C;
  EXPECT_FALSE(GetClassInfo(nullptr, Name, &C));
  EXPECT_EQ(IdlesOfOneWait(), 0);
}

} // namespace
