/*
 * Checks menu items, shortcuts and popup menus without showing a real menu. Items are built with
 * NewItem, which leaves them to their owner, and then added to a menu's root item, which forms the
 * tree that lookups and commands search. Clicks are made directly or arrive as command messages at
 * the window of PopupList, and small local structs record which handlers ran. In each test the
 * owner is declared before the menu, so the menu is destroyed first.
 */
#include <gtest/gtest.h>

#include "platform/system/HeadlessTest.h"
#include "platform/vcl/Menus.h"

namespace {

struct TClicks {
  std::vector<TObject*> Senders;
  void Clicked(TObject* Sender) { Senders.push_back(Sender); }
  int Popups = 0;
  void Popped(TObject*) { ++Popups; }
};

// The item belongs to Owner but is in no menu until the caller adds it.
TMenuItem* NewItem(TComponent* Owner, const String& Caption) {
  auto* I = new TMenuItem(Owner);
  I->SetCaption(Caption);
  return I;
}

TEST(MenuItem, TreeAddInsertDeleteAndFind) {
  TComponent Owner(nullptr);
  TPopupMenu Menu(&Owner);
  TMenuItem* Root = Menu.Items();
  Root->Add(NewItem(&Owner, "&Reset"));
  Root->Add(NewItem(&Owner, "-"));
  Root->Insert(1, NewItem(&Owner, "&Copy"));
  ASSERT_EQ(Root->Count(), 3);
  EXPECT_EQ(Root->Items(1)->Caption(), "&Copy");
  EXPECT_TRUE(Root->Items(2)->IsLine());
  EXPECT_FALSE(Root->Items(0)->IsLine());
  // The search ignores case and the ampersand, so "copy" finds "&Copy".
  EXPECT_EQ(Root->Find("copy"), Root->Items(1));
  EXPECT_EQ(Root->Items(2)->MenuIndex(), 2);
  EXPECT_EQ(Root->Items(0)->GetParentMenu(), &Menu);
  Root->Delete(1);
  EXPECT_EQ(Root->Count(), 2);
  // Delete frees the item and does not just unlink it; otherwise the owner would still count four.
  EXPECT_EQ(Owner.ComponentCount(), 3); // the menu and two items
  EXPECT_THROW(Root->Delete(5), EMenuError);
  // An item that already sits in a menu cannot be inserted a second time.
  EXPECT_THROW(Root->Insert(0, Root->Items(0)), EMenuError);
  Root->Clear();
  EXPECT_EQ(Root->Count(), 0);
}

TEST(MenuItem, RadioItemsAndAutoCheck) {
  TComponent Owner(nullptr);
  TPopupMenu Menu(&Owner);
  TMenuItem* A = NewItem(&Owner, "A");
  TMenuItem* B = NewItem(&Owner, "B");
  for (TMenuItem* I : {A, B}) {
    I->SetRadioItem(true);
    I->AutoCheck = true;
    Menu.Items()->Add(I);
  }
  // Radio items with AutoCheck exclude each other, so checking B clears A. An ordinary item such
  // as C toggles instead, and two clicks bring it back to unchecked.
  A->Click();
  EXPECT_TRUE(A->Checked());
  B->Click();
  EXPECT_TRUE(B->Checked());
  EXPECT_FALSE(A->Checked());
  B->Click(); // a checked radio item stays checked
  EXPECT_TRUE(B->Checked());
  TMenuItem* C = NewItem(&Owner, "C");
  C->AutoCheck = true;
  Menu.Items()->Add(C);
  C->Click();
  C->Click();
  EXPECT_FALSE(C->Checked());
}

TEST(MenuItem, OwnerDrawAndMeasureEvents) {
  TComponent Owner(nullptr);
  TMenuItem* Item = NewItem(&Owner, "Draw me");
  struct TSide {
    std::vector<String> Calls;
    void Measure(TObject*, TCanvas*, int& W, int& H) {
      Calls.push_back("measure");
      W += 10;
      H = 30;
    }
    void Draw(TObject*, TCanvas*, TRect, bool Selected) { Calls.push_back(Selected ? "draw selected" : "draw"); }
    void Advanced(TObject*, TCanvas*, TRect, TOwnerDrawState S) {
      Calls.push_back(S.Contains(odDisabled) ? "advanced disabled" : "advanced");
    }
  } Side;
  Item->OnMeasureItem = TMenuMeasureItemEvent(&Side, &TSide::Measure);
  Item->OnDrawItem = TMenuDrawItemEvent(&Side, &TSide::Draw);
  int W = 50, H = 20;
  // Width and height are passed by reference with their defaults, so the handler can add to one,
  // 50 + 10 = 60, and replace the other. The canvas may be null here because the handlers don't
  // touch it.
  Item->DoMeasureItem(nullptr, W, H);
  EXPECT_EQ(W, 60);
  EXPECT_EQ(H, 30);
  Item->DoDrawItem(nullptr, TRect(0, 0, 60, 30), {odSelected});
  // OnDrawItem is still set, yet only the advanced handler is called once both are there.
  Item->OnAdvancedDrawItem = TAdvancedMenuDrawItemEvent(&Side, &TSide::Advanced);
  Item->DoDrawItem(nullptr, TRect(0, 0, 60, 30), {odDisabled});
  EXPECT_EQ(Side.Calls, (std::vector<String>{"measure", "draw selected", "advanced disabled"}));
}

// Each row is checked in both directions. Shift is written before Ctrl, and text that names no key
// gives 0, the value that stands for no shortcut.
TEST(ShortCut, TextBothWays) {
  struct {
    TShortCut Value;
    const char* Text;
  } Cases[] = {
      {ShortCut('S', {ssCtrl}), "Ctrl+S"},
      {ShortCut(VK_DELETE, {}), "Del"},
      {ShortCut(0x74, {ssShift, ssCtrl}), "Shift+Ctrl+F5"},
      {ShortCut(VK_RETURN, {ssAlt}), "Alt+Enter"},
      {ShortCut('7', {}), "7"},
  };
  for (auto& C : Cases) {
    EXPECT_EQ(ShortCutToText(C.Value), C.Text);
    EXPECT_EQ(TextToShortCut(C.Text), C.Value) << C.Text;
  }
  EXPECT_EQ(ShortCutToText(0), "");
  EXPECT_EQ(TextToShortCut("Ctrl+Nothing"), 0);
}

TEST(Menu, AutomaticHotkeysAndLinesAreOptional) {
  TComponent Owner(nullptr);
  TPopupMenu Menu(&Owner);
  for (const char* C : {"-", "&Save", "Settings", "-", "-", "Open", "-"}) Menu.Items()->Add(NewItem(&Owner, C));
  // The manual pass has to come first, because the automatic one changes captions and visibility
  // for good.
  Menu.SetAutoHotkeys(maManual);
  Menu.SetAutoLineReduction(maManual);
  Menu.Popup(0, 0);
  EXPECT_EQ(Menu.Items()->Items(2)->Caption(), "Settings");
  EXPECT_TRUE(Menu.Items()->Items(0)->Visible());
  Menu.SetAutoHotkeys(maAutomatic);
  Menu.SetAutoLineReduction(maAutomatic);
  Menu.Popup(0, 0);
  // S is already taken by "&Save", so Settings falls back to its next letter.
  EXPECT_EQ(Menu.Items()->Items(2)->Caption(), "S&ettings");
  EXPECT_EQ(Menu.Items()->Items(5)->Caption(), "&Open");
  std::vector<bool> Shown;
  for (int I = 0; I < Menu.Items()->Count(); ++I) Shown.push_back(Menu.Items()->Items(I)->Visible());
  // Lines at the start and end are hidden, and of two adjacent lines the second, so a line remains
  // only between visible items.
  EXPECT_EQ(Shown, (std::vector<bool>{false, true, true, true, false, true, false}));
}

TEST(PopupMenu, PopupRaisesOnPopupWithItsComponent) {
  TComponent Owner(nullptr);
  TPopupMenu Menu(&Owner);
  TClicks C;
  Menu.OnPopup = TNotifyEvent(&C, &TClicks::Popped);
  auto* Target = new TComponent(&Owner);
  Menu.SetPopupComponent(Target);
  Menu.Popup(10, 20);
  EXPECT_EQ(C.Popups, 1);
  EXPECT_EQ(Menu.PopupPoint(), TPoint(10, 20));
  // The menu must forget a component that is freed, or PopupComponent would return a dangling
  // pointer.
  delete Target;
  EXPECT_EQ(Menu.PopupComponent(), nullptr);
}

TEST(PopupList, AnItemsCommandMessageRunsItsOnClick) {
  TComponent Owner(nullptr);
  TPopupMenu Menu(&Owner);
  TClicks C;
  TMenuItem* Reset = NewItem(&Owner, "&Reset");
  Reset->OnClick = TNotifyEvent(&C, &TClicks::Clicked);
  TMenuItem* Sub = NewItem(&Owner, "More");
  TMenuItem* Deep = NewItem(&Owner, "Deep");
  Deep->OnClick = TNotifyEvent(&C, &TClicks::Clicked);
  Menu.Items()->Add(Reset);
  Menu.Items()->Add(Sub);
  Sub->Add(Deep);
  EXPECT_NE(Reset->Command(), Deep->Command());
  ASSERT_NE(PopupList()->Window(), nullptr);
  PostMessage(PopupList()->Window(), WM_COMMAND, Deep->Command(), 0);
  PostMessage(PopupList()->Window(), WM_COMMAND, Reset->Command(), 0);
  // No item has this command, so the message must pass without a click. The other two run in the
  // order posted, and Deep is found although it sits in a submenu.
  PostMessage(PopupList()->Window(), WM_COMMAND, 0xFFFF, 0);
  HeadlessProcessMessages();
  EXPECT_EQ(C.Senders, (std::vector<TObject*>{Deep, Reset}));
}

} // namespace
