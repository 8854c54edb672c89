// Menus: item trees, the popup menu component, shortcuts and the popup list window that
// turns an item's command message into its OnClick. No platform menu is ever created.
#pragma once

#include <vector>

#include "platform/vcl/Controls.h"

class TMenu;

using TShortCut = uint16_t;
enum : TShortCut { scShift = 0x2000, scCtrl = 0x4000, scAlt = 0x8000, scNone = 0 };
TShortCut ShortCut(uint16_t Key, TShiftState Shift);
// "Ctrl+Shift+S", "F5", "Del"; empty for none.
String ShortCutToText(TShortCut Value);
// 0 when the text names no key.
TShortCut TextToShortCut(const String& Text);

enum TMenuBreak { mbNone, mbBreak, mbBarBreak };
enum TMenuAutoFlag { maAutomatic, maManual, maParent };
enum TPopupAlignment { paLeft, paRight, paCenter };
enum TTrackButton { tbRightButton, tbLeftButton };
enum TOwnerDrawStateItem { odSelected, odGrayed, odDisabled, odChecked, odFocused, odDefault, odHotLight, odInactive, odNoAccel, odNoFocusRect };
using TOwnerDrawState = TSet<TOwnerDrawStateItem>;
VCL_ENUM_INFO(TMenuBreak, "mbNone", "mbBreak", "mbBarBreak")
VCL_ENUM_INFO(TMenuAutoFlag, "maAutomatic", "maManual", "maParent")
VCL_ENUM_INFO(TPopupAlignment, "paLeft", "paRight", "paCenter")
VCL_ENUM_INFO(TTrackButton, "tbRightButton", "tbLeftButton")

using TMenuDrawItemEvent = TDelegate<void(TObject* Sender, TCanvas* ACanvas, TRect ARect, bool Selected)>;
using TAdvancedMenuDrawItemEvent = TDelegate<void(TObject* Sender, TCanvas* ACanvas, TRect ARect, TOwnerDrawState State)>;
using TMenuMeasureItemEvent = TDelegate<void(TObject* Sender, TCanvas* ACanvas, int& Width, int& Height)>;

inline constexpr const char* cLineCaption = "-";

class TMenuItem : public TComponent {
  VCL_CLASS(TMenuItem, TComponent)
public:
  explicit TMenuItem(TComponent* AOwner);
  ~TMenuItem() override;

  const String& Caption() const { return FCaption; }
  void SetCaption(const String& Value);
  bool Checked() const { return FChecked; }
  // Checking a radio item unchecks the others of its group.
  void SetChecked(bool Value);
  bool RadioItem() const { return FRadioItem; }
  void SetRadioItem(bool Value);
  uint8_t GroupIndex() const { return FGroupIndex; }
  void SetGroupIndex(uint8_t Value);
  bool AutoCheck = false;
  bool Default() const { return FDefault; }
  void SetDefault(bool Value);
  TMenuBreak Break() const { return FBreak; }
  void SetBreak(TMenuBreak Value);
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);
  const String& Hint() const { return FHint; }
  void SetHint(const String& Value) { FHint = Value; }
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int Value);
  TShortCut ShortCut() const { return FShortCut; }
  void SetShortCut(TShortCut Value);
  // The identifier posted with WM_COMMAND when the item is chosen; unique in the process.
  uint16_t Command() const { return FCommand; }
  // A caption "-" makes the item a separator line.
  bool IsLine() const { return FCaption == cLineCaption; }
  TMenuAutoFlag AutoHotkeys = maParent;
  TMenuAutoFlag AutoLineReduction = maParent;

  int Count() const { return int(FItems.size()); }
  TMenuItem* Items(int Index) const { return FItems.at(size_t(Index)); }
  TMenuItem* operator[](int Index) const { return Items(Index); }
  TMenuItem* Parent() const { return FParent; }
  int MenuIndex() const;
  void SetMenuIndex(int Value);
  int IndexOf(const TMenuItem* Item) const;
  void Add(TMenuItem* Item);
  void Insert(int Index, TMenuItem* Item);
  // Takes the item out without freeing it.
  void Remove(TMenuItem* Item);
  // Takes the item out and frees it.
  void Delete(int Index);
  void Clear();
  TMenuItem* Find(const String& ACaption) const; // by caption without "&"
  TMenu* GetParentMenu() const;
  // Runs the item: auto-checking, then OnClick.
  virtual void Click();
  // Sends OnDrawItem/OnAdvancedDrawItem and OnMeasureItem for owner-drawn menus.
  void DoDrawItem(TCanvas* ACanvas, const TRect& ARect, TOwnerDrawState State);
  void DoMeasureItem(TCanvas* ACanvas, int& Width, int& Height);

  TNotifyEvent OnClick;
  TMenuDrawItemEvent OnDrawItem;
  TAdvancedMenuDrawItemEvent OnAdvancedDrawItem;
  TMenuMeasureItemEvent OnMeasureItem;

  void GetChildren(std::vector<TComponent*>& List, TComponent* Root) const override;
  TComponent* GetParentComponent() const override;
  void SetParentComponent(TComponent* Value) override;
  bool HasParent() const override { return true; }

protected:
  void MenuChanged();

private:
  friend class TMenu;
  void TurnSiblingsOff();
  String FCaption;
  bool FChecked = false;
  bool FRadioItem = false;
  uint8_t FGroupIndex = 0;
  bool FDefault = false;
  TMenuBreak FBreak = mbNone;
  bool FEnabled = true;
  bool FVisible = true;
  String FHint;
  int FImageIndex = -1;
  TShortCut FShortCut = 0;
  uint16_t FCommand = 0;
  TMenuItem* FParent = nullptr;
  TMenu* FMenu = nullptr; // set on a menu's root item
  std::vector<TMenuItem*> FItems;
};

class TMenu : public TComponent {
  VCL_CLASS(TMenu, TComponent)
public:
  explicit TMenu(TComponent* AOwner);
  ~TMenu() override;
  TMenuItem* Items() const { return FItems; }
  // No platform menu exists: always nullptr.
  void* Handle() const { return nullptr; }
  TMenuAutoFlag AutoHotkeys() const { return FAutoHotkeys; }
  void SetAutoHotkeys(TMenuAutoFlag Value);
  TMenuAutoFlag AutoLineReduction() const { return FAutoLineReduction; }
  void SetAutoLineReduction(TMenuAutoFlag Value);
  bool OwnerDraw = false;
  // Gives items without an accelerator a unique one (automatic hot keys).
  void RethinkHotkeys();
  // Hides separators at the ends and next to each other (automatic line reduction).
  void RethinkLines();
  enum TFindItemKind { fkCommand, fkShortCut };
  TMenuItem* FindItem(int Value, TFindItemKind Kind) const;
  // Runs the item with this command; false when the menu has none.
  bool DispatchCommand(uint16_t ACommand);
  // Runs the item with this shortcut; false when none.
  bool IsShortCut(TShortCut Value);
  TNotifyEvent OnChange;
  void GetChildren(std::vector<TComponent*>& List, TComponent* Root) const override;

protected:
  friend class TMenuItem;
  virtual void MenuChanged(TMenuItem* Source);

private:
  TMenuItem* FItems;
  TMenuAutoFlag FAutoHotkeys = maAutomatic;
  TMenuAutoFlag FAutoLineReduction = maAutomatic;
};

class TPopupMenu : public TMenu {
  VCL_CLASS(TPopupMenu, TMenu)
public:
  explicit TPopupMenu(TComponent* AOwner);
  ~TPopupMenu() override;
  // Opens the menu at a screen point. This class shows nothing itself (there is no platform
  // menu): it applies the automatic hot keys and lines and raises OnPopup; the vector-drawn
  // menus override it to show their windows.
  virtual void Popup(int X, int Y);
  TComponent* PopupComponent() const { return FPopupComponent; }
  void SetPopupComponent(TComponent* Value);
  TPopupAlignment Alignment = paLeft;
  TTrackButton TrackButton = tbRightButton;
  bool AutoPopup = true;
  TPoint PopupPoint() const { return FPopupPoint; }
  TNotifyEvent OnPopup;

protected:
  virtual void DoPopup(TObject* Sender);
  void Notification(TComponent* AComponent, TOperation Operation) override;
  TPoint FPopupPoint{-1, -1};

private:
  TComponent* FPopupComponent = nullptr;
};

// The hidden window that receives the command messages of chosen items and runs them.
class TPopupList : public TObject {
  VCL_CLASS(TPopupList, TObject)
public:
  TPopupList();
  ~TPopupList() override;
  HWND Window();
  void Add(TPopupMenu* Menu);
  void Remove(TPopupMenu* Menu);
  int Count() const { return int(FMenus.size()); }

private:
  static intptr_t WndProc(HWND Wnd, uint32_t Msg, uintptr_t WParam, intptr_t LParam);
  HWND FWindow = nullptr;
  std::vector<TPopupMenu*> FMenus;
};
TPopupList* PopupList();
