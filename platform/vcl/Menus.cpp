// Menu item trees, menus, popup menus, shortcut texts and the popup list window.
#include <algorithm>
#include <cctype>

#include "platform/vcl/Menus.h"

namespace {
// Items form trees in which each parent frees its children, and a menu hangs on to its tree
// through a root item that carries the menu pointer. Most item setters report a change by climbing
// to that root, where the menu raises OnChange. A chosen item comes back as WM_COMMAND at the
// hidden list window, which tries the registered popup menus in turn until one finds the command
// and clicks the item; shortcuts use the same tree search. Popup menus join that list when
// constructed and leave it when destroyed.
uint16_t GNextCommand = 0;

// Commands are small unique numbers, skipping those still in use after a wrap.
uint16_t NewCommand() {
  // After 65535 the counter wraps to 0 and the second increment makes it 1, so 0 is never handed
  // out.
  if (++GNextCommand == 0) ++GNextCommand;
  return GNextCommand;
}

struct TKeyName {
  uint16_t Key;
  const char* Name;
};
// These names serve both directions: ShortCutToText prints them and TextToShortCut matches against
// them, so a renamed key also changes which texts are accepted.
const TKeyName KeyNames[] = {
    {VK_BACK, "BkSp"}, {VK_TAB, "Tab"}, {VK_RETURN, "Enter"}, {VK_ESCAPE, "Esc"}, {VK_SPACE, "Space"},
    {VK_PRIOR, "PgUp"}, {VK_NEXT, "PgDn"}, {VK_END, "End"}, {VK_HOME, "Home"}, {VK_LEFT, "Left"},
    {VK_UP, "Up"}, {VK_RIGHT, "Right"}, {VK_DOWN, "Down"}, {0x2D, "Ins"}, {0x2E, "Del"},
};

String KeyText(uint16_t Key) {
  if ((Key >= '0' && Key <= '9') || (Key >= 'A' && Key <= 'Z')) return String(1, char(Key));
  // Function keys are numbered from 0x70: 0x74 gives 0x74 - 0x70 + 1 = 5, hence "F5", and the last
  // one, 0x87, gives "F24".
  if (Key >= 0x70 && Key <= 0x87) return "F" + IntToStr(Key - 0x70 + 1);
  for (const TKeyName& K : KeyNames)
    if (K.Key == Key) return K.Name;
  // An empty name marks a key that has no text; both conversions below test for it.
  return {};
}
} // namespace

TShortCut ShortCut(uint16_t Key, TShiftState Shift) {
  // A key must fit in the low byte, because the modifier flags occupy the top bits of the same
  // 16-bit value. A larger key yields 0, which is scNone.
  if (Key & 0xFF00) return 0;
  TShortCut S = Key;
  if (Shift.Contains(ssShift)) S |= scShift;
  if (Shift.Contains(ssCtrl)) S |= scCtrl;
  if (Shift.Contains(ssAlt)) S |= scAlt;
  return S;
}

// Modifiers come out in the fixed order Shift, Ctrl, Alt. For example 0x6053 is scShift + scCtrl +
// 'S' (0x53) and gives "Shift+Ctrl+S". Modifiers on a nameless key give an empty text.
String ShortCutToText(TShortCut Value) {
  String Name = KeyText(Value & 0xFF);
  if (Name.empty()) return {};
  String S;
  if (Value & scShift) S += "Shift+";
  if (Value & scCtrl) S += "Ctrl+";
  if (Value & scAlt) S += "Alt+";
  return S + Name;
}

TShortCut TextToShortCut(const String& Text) {
  TShortCut Mods = 0;
  String Rest = Text;
  for (;;) {
    // Prefixes are stripped one per round, so they may come in any order. The strict size test
    // needs at least one character after the prefix: a bare "Ctrl+" stays whole, matches no key
    // and ends as 0.
    if (Rest.size() > 6 && SameText(Rest.substr(0, 6), "Shift+")) Mods |= scShift, Rest.erase(0, 6);
    else if (Rest.size() > 5 && SameText(Rest.substr(0, 5), "Ctrl+")) Mods |= scCtrl, Rest.erase(0, 5);
    else if (Rest.size() > 4 && SameText(Rest.substr(0, 4), "Alt+")) Mods |= scAlt, Rest.erase(0, 4);
    else break;
  }
  // Searching through KeyText instead of parsing keeps this the inverse of ShortCutToText:
  // whatever that function can name is found here.
  for (uint16_t Key = 1; Key < 0x100; ++Key) {
    String Name = KeyText(Key);
    if (!Name.empty() && SameText(Name, Rest)) return TShortCut(Key | Mods);
  }
  return 0;
}

// --- TMenuItem -------------------------------------------------------------------------------

TMenuItem::TMenuItem(TComponent* AOwner) : TComponent(AOwner), FCommand(NewCommand()) {}

TMenuItem::~TMenuItem() {
  Destroying();
  // Leaving the parent first keeps its list free of a dangling pointer. The loop below depends on
  // the same step: each deleted child removes itself from FItems, which is what makes the list
  // shrink and the loop end.
  if (FParent) FParent->Remove(this);
  while (!FItems.empty()) delete FItems.back();
}

void TMenuItem::MenuChanged() {
  // A tree not attached to a menu has nobody to tell, so its changes pass silently.
  if (TMenu* M = GetParentMenu()) M->MenuChanged(this);
}

void TMenuItem::SetCaption(const String& Value) {
  if (Value == FCaption) return;
  FCaption = Value;
  MenuChanged();
}

void TMenuItem::TurnSiblingsOff() {
  if (!FParent) return;
  // Exclusivity covers only radio items with the same group index under the same parent. Each item
  // that is cleared reports its own change.
  for (TMenuItem* I : FParent->FItems)
    if (I != this && I->FRadioItem && I->FGroupIndex == FGroupIndex && I->FChecked) {
      I->FChecked = false;
      I->MenuChanged();
    }
}

void TMenuItem::SetChecked(bool Value) {
  if (Value == FChecked) return;
  FChecked = Value;
  // FChecked is already stored here, so an OnChange handler called for a cleared sibling sees this
  // item as the checked one.
  if (Value && FRadioItem) TurnSiblingsOff();
  MenuChanged();
}

void TMenuItem::SetRadioItem(bool Value) {
  if (Value == FRadioItem) return;
  FRadioItem = Value;
  if (FChecked && Value) TurnSiblingsOff();
  MenuChanged();
}

void TMenuItem::SetGroupIndex(uint8_t Value) {
  if (Value == FGroupIndex) return;
  FGroupIndex = Value;
  // A checked radio item that moves into another group wins there: the item checked in that group
  // until now is cleared.
  if (FChecked && FRadioItem) TurnSiblingsOff();
  MenuChanged();
}

void TMenuItem::SetDefault(bool Value) {
  if (Value == FDefault) return;
  // Siblings lose the flag without separate notifications; the single MenuChanged at the end
  // covers them too.
  if (Value && FParent)
    for (TMenuItem* I : FParent->FItems) I->FDefault = false;
  FDefault = Value;
  MenuChanged();
}

void TMenuItem::SetBreak(TMenuBreak Value) {
  if (Value == FBreak) return;
  FBreak = Value;
  MenuChanged();
}

void TMenuItem::SetEnabled(bool Value) {
  if (Value == FEnabled) return;
  FEnabled = Value;
  MenuChanged();
}

void TMenuItem::SetVisible(bool Value) {
  if (Value == FVisible) return;
  FVisible = Value;
  MenuChanged();
}

void TMenuItem::SetImageIndex(int Value) {
  if (Value == FImageIndex) return;
  FImageIndex = Value;
  MenuChanged();
}

void TMenuItem::SetShortCut(TShortCut Value) {
  if (Value == FShortCut) return;
  FShortCut = Value;
  MenuChanged();
}

int TMenuItem::IndexOf(const TMenuItem* Item) const {
  auto It = std::find(FItems.begin(), FItems.end(), Item);
  return It == FItems.end() ? -1 : int(It - FItems.begin());
}

int TMenuItem::MenuIndex() const { return FParent ? FParent->IndexOf(this) : -1; }

void TMenuItem::SetMenuIndex(int Value) {
  if (!FParent) return;
  // The parent is kept in a local because Remove sets FParent to null.
  TMenuItem* P = FParent;
  P->Remove(this);
  // The clamp uses the count after removal. With three items, moving the first to 5 clamps to 2
  // and puts it last. A move raises two change notifications, one for Remove and one for Insert.
  P->Insert(std::clamp(Value, 0, P->Count()), this);
}

void TMenuItem::Add(TMenuItem* Item) { Insert(Count(), Item); }

// Both checks come before any change, so a throw leaves the list and the item as they were. An
// index equal to Count() appends. Once inserted, the item is deleted along with this one unless it
// is removed first.
void TMenuItem::Insert(int Index, TMenuItem* Item) {
  if (!Item) return;
  if (Item->FParent) throw EMenuError("Menu inserted twice");
  if (Index < 0 || Index > Count()) throw EMenuError(Format("Menu index out of range (%d)", Index));
  FItems.insert(FItems.begin() + Index, Item);
  Item->FParent = this;
  MenuChanged();
}

// After this the caller is responsible for the item's lifetime. Null or an item that is not a
// direct child throws.
void TMenuItem::Remove(TMenuItem* Item) {
  int I = IndexOf(Item);
  if (I < 0) throw EMenuError("Sub-menu is not in menu");
  FItems.erase(FItems.begin() + I);
  Item->FParent = nullptr;
  MenuChanged();
}

void TMenuItem::Delete(int Index) {
  if (Index < 0 || Index >= Count()) throw EMenuError(Format("Menu index out of range (%d)", Index));
  // No erase is needed, since the item's destructor calls Remove on this parent.
  delete FItems[size_t(Index)];
}

void TMenuItem::Clear() {
  while (!FItems.empty()) delete FItems.back();
}

// Searches direct children only and returns the first match. The hotkey mark is stripped from both
// sides, so "Open" finds "&Open".
TMenuItem* TMenuItem::Find(const String& ACaption) const {
  String Want = StripHotkey(ACaption);
  for (TMenuItem* I : FItems)
    if (SameText(StripHotkey(I->FCaption), Want)) return I;
  return nullptr;
}

TMenu* TMenuItem::GetParentMenu() const {
  const TMenuItem* I = this;
  while (I->FParent) I = I->FParent;
  // FMenu is set on a menu's root item alone, so the result is null for a detached tree.
  return I->FMenu;
}

void TMenuItem::Click() {
  // A radio item that is already checked stays checked, as toggling it would leave its group with
  // none. The toggle precedes OnClick, so the handler reads the new state.
  if (AutoCheck && !(FRadioItem && FChecked)) SetChecked(!FChecked);
  if (OnClick) OnClick(this);
}

void TMenuItem::DoDrawItem(TCanvas* ACanvas, const TRect& ARect, TOwnerDrawState State) {
  // The advanced handler takes precedence, and only one of the two is called. The plain one learns
  // just whether the item is selected.
  if (OnAdvancedDrawItem) OnAdvancedDrawItem(this, ACanvas, ARect, State);
  else if (OnDrawItem) OnDrawItem(this, ACanvas, ARect, State.Contains(odSelected));
}

void TMenuItem::DoMeasureItem(TCanvas* ACanvas, int& Width, int& Height) {
  if (OnMeasureItem) OnMeasureItem(this, ACanvas, Width, Height);
}

void TMenuItem::GetChildren(std::vector<TComponent*>& List, TComponent* Root) const {
  for (TMenuItem* I : FItems)
    if (I->Owner() == Root) List.push_back(I);
}

TComponent* TMenuItem::GetParentComponent() const {
  // Top-level items name the menu as their parent, not the internal root item. SetParentComponent
  // mirrors this by adding to the menu's root.
  if (FParent && FParent->FMenu) return FParent->FMenu;
  return FParent;
}

void TMenuItem::SetParentComponent(TComponent* Value) {
  // The item must be detached first because Insert rejects one that has a parent. A value that is
  // neither a menu nor an item leaves it detached.
  if (FParent) FParent->Remove(this);
  if (auto* M = dynamic_cast<TMenu*>(Value)) M->Items()->Add(this);
  else if (auto* I = dynamic_cast<TMenuItem*>(Value)) I->Add(this);
}

// --- TMenu -----------------------------------------------------------------------------------

TMenu::TMenu(TComponent* AOwner) : TComponent(AOwner), FItems(new TMenuItem(nullptr)) { FItems->FMenu = this; }

TMenu::~TMenu() {
  Destroying();
  // Cutting the link first keeps the children's removals during the delete from reaching
  // MenuChanged on a menu that is being destroyed.
  FItems->FMenu = nullptr;
  delete FItems;
}

void TMenu::MenuChanged(TMenuItem*) {
  if (OnChange) OnChange(this);
}

// A menu has no parent to inherit from, so maParent is stored as maAutomatic. The Rethink methods
// can therefore compare with maAutomatic alone.
void TMenu::SetAutoHotkeys(TMenuAutoFlag Value) { FAutoHotkeys = Value == maParent ? maAutomatic : Value; }

void TMenu::SetAutoLineReduction(TMenuAutoFlag Value) { FAutoLineReduction = Value == maParent ? maAutomatic : Value; }

void TMenu::GetChildren(std::vector<TComponent*>& List, TComponent* Root) const { FItems->GetChildren(List, Root); }

static void RethinkHotkeysOf(TMenuItem* Parent) {
  // Keys need to be unique only within one level, so each recursive call starts a new list.
  // Existing keys are all collected first, so that an early item cannot take one that a later item
  // already has.
  std::vector<char32_t> Used;
  for (int I = 0; I < Parent->Count(); ++I)
    if (char32_t K = GetHotkey(Parent->Items(I)->Caption())) Used.push_back(K);
  for (int I = 0; I < Parent->Count(); ++I) {
    TMenuItem* Item = Parent->Items(I);
    // maParent counts as automatic here. A manual item keeps its caption, but its submenu is still
    // processed.
    bool Automatic = Item->AutoHotkeys != maManual;
    if (Automatic && !Item->IsLine() && !GetHotkey(Item->Caption())) {
      const String& C = Item->Caption();
      // Takes the first letter or digit not yet used: "Save" and "Send" become "&Save" and
      // "S&end". If every character is taken, the caption stays unchanged.
      for (size_t P = 0; P < C.size(); ++P) {
        char Ch = char(std::tolower(static_cast<unsigned char>(C[P])));
        if (!std::isalnum(static_cast<unsigned char>(Ch)) || std::find(Used.begin(), Used.end(), char32_t(Ch)) != Used.end())
          continue;
        Used.push_back(char32_t(Ch));
        Item->SetCaption(C.substr(0, P) + "&" + C.substr(P));
        // C refers to the caption that was just replaced, so the scan must stop here.
        break;
      }
    }
    RethinkHotkeysOf(Item);
  }
}

void TMenu::RethinkHotkeys() {
  if (FAutoHotkeys == maAutomatic) RethinkHotkeysOf(FItems);
}

static void RethinkLinesOf(TMenuItem* Parent) {
  // A separator is shown only between two shown items.
  bool PrevWasItem = false;
  // Holds the first separator since the last shown item until another shown item follows. For
  // item, line, line, item, line, only the first line is shown: the second finds the slot taken
  // and the last never meets a following item.
  TMenuItem* PendingLine = nullptr;
  for (int I = 0; I < Parent->Count(); ++I) {
    TMenuItem* Item = Parent->Items(I);
    // A manual entry is passed over completely: it keeps its visibility, does not count as a
    // neighbour for separators, and its submenu is not visited.
    if (Item->AutoLineReduction == maManual) continue;
    if (Item->IsLine()) {
      // Visibility is worked out afresh on each run, so a separator hidden earlier returns once it
      // has shown items on both sides.
      Item->SetVisible(false);
      if (PrevWasItem && !PendingLine) PendingLine = Item;
      continue;
    }
    if (!Item->Visible()) continue;
    if (PendingLine) PendingLine->SetVisible(true), PendingLine = nullptr;
    PrevWasItem = true;
    RethinkLinesOf(Item);
  }
}

void TMenu::RethinkLines() {
  if (FAutoLineReduction == maAutomatic) RethinkLinesOf(FItems);
}

// Depth-first search: an item is tested before its submenu, and that submenu before the next
// sibling. When several items share a shortcut, the first in this order wins.
static TMenuItem* FindIn(TMenuItem* Parent, int Value, TMenu::TFindItemKind Kind) {
  for (int I = 0; I < Parent->Count(); ++I) {
    TMenuItem* Item = Parent->Items(I);
    if ((Kind == TMenu::fkCommand && Item->Command() == Value) || (Kind == TMenu::fkShortCut && Item->ShortCut() == Value))
      return Item;
    if (TMenuItem* Deeper = FindIn(Item, Value, Kind)) return Deeper;
  }
  return nullptr;
}

TMenuItem* TMenu::FindItem(int Value, TFindItemKind Kind) const {
  // Items without a shortcut store 0, so searching for 0 would return the first of them.
  if (Kind == fkShortCut && Value == 0) return nullptr;
  return FindIn(FItems, Value, Kind);
}

bool TMenu::DispatchCommand(uint16_t ACommand) {
  TMenuItem* Item = FindItem(ACommand, fkCommand);
  if (!Item) return false;
  Item->Click();
  return true;
}

bool TMenu::IsShortCut(TShortCut Value) {
  TMenuItem* Item = FindItem(Value, fkShortCut);
  // A disabled match reports false, just like no match, and does not run.
  if (!Item || !Item->Enabled()) return false;
  Item->Click();
  return true;
}

// --- TPopupMenu ------------------------------------------------------------------------------

TPopupMenu::TPopupMenu(TComponent* AOwner) : TMenu(AOwner) { PopupList()->Add(this); }

TPopupMenu::~TPopupMenu() {
  Destroying();
  // The list holds plain pointers, so a menu must leave it before it is gone.
  PopupList()->Remove(this);
}

void TPopupMenu::SetPopupComponent(TComponent* Value) {
  if (Value == FPopupComponent) return;
  // The free notification lets Notification clear the pointer when the component is destroyed. It
  // is withdrawn from the old component before the new one is registered.
  if (FPopupComponent) FPopupComponent->RemoveFreeNotification(this);
  FPopupComponent = Value;
  if (Value) Value->FreeNotification(this);
}

void TPopupMenu::Notification(TComponent* AComponent, TOperation Operation) {
  TMenu::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FPopupComponent) FPopupComponent = nullptr;
}

void TPopupMenu::DoPopup(TObject* Sender) {
  if (OnPopup) OnPopup(Sender);
}

void TPopupMenu::Popup(int X, int Y) {
  FPopupPoint = {X, Y};
  // OnPopup runs before the two Rethink calls so that items the handler adds, hides or renames are
  // included in the hotkeys and separators.
  DoPopup(this);
  RethinkHotkeys();
  RethinkLines();
}

// --- TPopupList ------------------------------------------------------------------------------

TPopupList::TPopupList() = default;

TPopupList::~TPopupList() {
  if (!FWindow) return;
  RemoveLibraryWindow(FWindow);
  DestroyWindow(FWindow);
}

HWND TPopupList::Window() {
  // The window is created on first use, and again if the stored handle no longer names a window.
  // After a failed creation the result is null and the next call retries.
  if (FWindow && IsWindow(FWindow)) return FWindow;
  String Class = RegisterWindowClass("TPopupList", 0, &TPopupList::WndProc);
  FWindow = CreateWindowEx(0, Class.c_str(), "", WS_POPUP, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
  if (FWindow) AddLibraryWindow(FWindow);
  return FWindow;
}

void TPopupList::Add(TPopupMenu* Menu) {
  if (std::find(FMenus.begin(), FMenus.end(), Menu) == FMenus.end()) FMenus.push_back(Menu);
}

void TPopupList::Remove(TPopupMenu* Menu) { FMenus.erase(std::remove(FMenus.begin(), FMenus.end(), Menu), FMenus.end()); }

intptr_t TPopupList::WndProc(HWND Wnd, uint32_t Msg, uintptr_t WParam, intptr_t LParam) {
  if (Msg == WM_COMMAND) {
    // The chosen item's command is looked up in every popup menu; one of them runs it.
    std::vector<TPopupMenu*> Menus = PopupList()->FMenus;
    // The loop walks a copy because a click handler may create or destroy popup menus and so
    // change FMenus. It returns right after the first menu that ran an item, so no later entry is
    // touched once a handler has run.
    for (TPopupMenu* M : Menus)
      if (M->DispatchCommand(LOWORD(WParam))) return 0;
  }
  return DefWindowProc(Wnd, Msg, WParam, LParam);
}

TPopupList* PopupList() {
  // Kept to the end of the process: its window goes with the window system's.
  static TPopupList* List = new TPopupList;
  return List;
}

// --- published properties --------------------------------------------------------------------

VCL_PUBLISH(TMenuItem) {
  P.Prop<bool>("AutoCheck", [](TMenuItem* I) { return I->AutoCheck; }, [](TMenuItem* I, bool V) { I->AutoCheck = V; });
  P.Prop<TMenuAutoFlag>("AutoHotkeys", [](TMenuItem* I) { return I->AutoHotkeys; },
                        [](TMenuItem* I, TMenuAutoFlag V) { I->AutoHotkeys = V; })
      .Default(maParent);
  P.Prop<TMenuAutoFlag>("AutoLineReduction", [](TMenuItem* I) { return I->AutoLineReduction; },
                        [](TMenuItem* I, TMenuAutoFlag V) { I->AutoLineReduction = V; })
      .Default(maParent);
  P.Prop<TMenuBreak>("Break", &TMenuItem::Break, &TMenuItem::SetBreak);
  P.Prop<String>("Caption", &TMenuItem::Caption, &TMenuItem::SetCaption);
  P.Prop<bool>("Checked", &TMenuItem::Checked, &TMenuItem::SetChecked);
  P.Prop<bool>("Default", &TMenuItem::Default, &TMenuItem::SetDefault);
  // The defaults given in this block repeat the member initialisers in the class, so the two must
  // be changed together.
  P.Prop<bool>("Enabled", &TMenuItem::Enabled, &TMenuItem::SetEnabled).Default(1);
  // The value is narrowed to 8 bits, so 257 would be stored as group 1.
  P.Prop<int>("GroupIndex", &TMenuItem::GroupIndex, [](TMenuItem* I, int V) { I->SetGroupIndex(uint8_t(V)); });
  P.Prop<String>("Hint", &TMenuItem::Hint, &TMenuItem::SetHint);
  P.Prop<int>("ImageIndex", &TMenuItem::ImageIndex, &TMenuItem::SetImageIndex).Default(-1);
  P.Prop<bool>("RadioItem", &TMenuItem::RadioItem, &TMenuItem::SetRadioItem);
  P.Prop<int>("ShortCut", &TMenuItem::ShortCut, [](TMenuItem* I, int V) { I->SetShortCut(TShortCut(V)); });
  P.Prop<bool>("Visible", &TMenuItem::Visible, &TMenuItem::SetVisible).Default(1);
  P.Event("OnAdvancedDrawItem", &TMenuItem::OnAdvancedDrawItem);
  P.Event("OnClick", &TMenuItem::OnClick);
  P.Event("OnDrawItem", &TMenuItem::OnDrawItem);
  P.Event("OnMeasureItem", &TMenuItem::OnMeasureItem);
}

VCL_PUBLISH(TMenu) {
  P.Prop<TMenuAutoFlag>("AutoHotkeys", &TMenu::AutoHotkeys, &TMenu::SetAutoHotkeys);
  P.Prop<TMenuAutoFlag>("AutoLineReduction", &TMenu::AutoLineReduction, &TMenu::SetAutoLineReduction);
  P.Prop<bool>("OwnerDraw", [](TMenu* M) { return M->OwnerDraw; }, [](TMenu* M, bool V) { M->OwnerDraw = V; });
}

VCL_PUBLISH(TPopupMenu) {
  P.Prop<TPopupAlignment>("Alignment", [](TPopupMenu* M) { return M->Alignment; },
                          [](TPopupMenu* M, TPopupAlignment V) { M->Alignment = V; });
  P.Prop<bool>("AutoPopup", [](TPopupMenu* M) { return M->AutoPopup; }, [](TPopupMenu* M, bool V) { M->AutoPopup = V; })
      .Default(1);
  P.Prop<TTrackButton>("TrackButton", [](TPopupMenu* M) { return M->TrackButton; },
                       [](TPopupMenu* M, TTrackButton V) { M->TrackButton = V; });
  P.Event("OnPopup", &TPopupMenu::OnPopup);
}

// The variable exists for its initialiser, which registers the two classes during static
// initialisation.
[[maybe_unused]] static const bool MenuClassesRegistered = [] {
  RegisterClass<TMenuItem>();
  RegisterClass<TPopupMenu>();
  return true;
}();
