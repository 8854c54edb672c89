/*
 * Checks forms and controls on a headless platform, from hints, layout and modal loops to forms
 * read from and written to text. Input is injected or posted as messages, so the queue has to be
 * pumped before a result is checked. The text tests rely on classes registered at start-up, on
 * names published for the reader, and on constants the writer must reproduce exactly. Application
 * is shared by the tests, so handlers set on it are taken off before their local targets go away.
 */
#include "tests/platform/vcl/VclTestSupport.h"

#include "platform/vcl/FormResource.h"

namespace {

using THintTest = TFormTest;

// The first bar splits a hint: the short part stands before it, the long part is everything after
// it, later bars included. Without a bar the whole text serves as both.
TEST(Hint, ShortAndLongParts) {
  struct {
    const char* Hint;
    const char* Short;
    const char* Long;
  } Cases[] = {
      {"", "", ""},
      {"Both", "Both", "Both"},
      {"|^b^aOsc 1 shape", "", "^b^aOsc 1 shape"},
      {"Open|Open a file|more", "Open", "Open a file|more"},
  };
  for (auto& C : Cases) {
    EXPECT_EQ(GetShortHint(C.Hint), C.Short);
    EXPECT_EQ(GetLongHint(C.Hint), C.Long);
  }
}

// Pointer positions are screen coordinates. With the form at (100, 100), the point (120, 120) is
// (20, 20) on the form and falls in P, while (210, 120) is (110, 20) and falls in Q.
TEST_F(THintTest, IdleTrackingSetsTheLongHintOfTheControlUnderThePointer) {
  TProbe* P = AddProbe(10, 10, 50, 40);
  P->SetHint("|Osc 1 shape");
  TProbe* Q = AddProbe(100, 10, 50, 40); // no hint of its own: the form's is shown
  Form->SetHint("Form|The panel");
  Application->SetHint("");
  struct TSide {
    int Hints = 0;
    void Hint(TObject*) { ++Hints; }
  } Side;
  Application->OnHint = TNotifyEvent(&Side, &TSide::Hint);
  HeadlessMouseMove(120, 120);
  Pump();
  Application->Idle();
  EXPECT_EQ(Application->Hint(), "Osc 1 shape");
  EXPECT_EQ(Application->HintControl(), P);
  EXPECT_EQ(Side.Hints, 1);
  HeadlessMouseMove(210, 120);
  Pump();
  Application->Idle();
  EXPECT_EQ(Application->HintControl(), Q);
  EXPECT_EQ(Application->Hint(), "The panel");
  // With tracking off, Idle leaves the hint alone although the pointer is back over P.
  // ActivateHint still sets it directly, which brings the OnHint count to three.
  Application->SetIdleHintTracking(false);
  HeadlessMouseMove(120, 120);
  Pump();
  Application->Idle();
  EXPECT_EQ(Application->Hint(), "The panel");
  Application->ActivateHint(P);
  EXPECT_EQ(Application->Hint(), "Osc 1 shape");
  EXPECT_EQ(Side.Hints, 3);
  Application->SetIdleHintTracking(true);
  // Side lives on this test's stack and Application outlasts it, so the handler must go before the
  // test returns.
  Application->OnHint = nullptr;
  // Freeing a control has to clear Application's reference to it, or a dangling pointer would stay
  // behind.
  delete P;
  EXPECT_EQ(Application->HintControl(), nullptr);
}

using TLayoutTest = TFormTest;

// Top and bottom take their strips first, then left, and the client control gets the rest. Padding
// leaves 5 to 295 by 5 to 195, so Top ends at 25 and Bottom starts at 165. Left's margin of 2 puts
// it at 7 to 47 across, and Client starts at 47 + 2 = 49.
TEST_F(TLayoutTest, AlignedControlsShareTheClientAreaInOrder) {
  TProbe* Top = AddProbe(0, 0, 10, 20);
  TProbe* Bottom = AddProbe(0, 0, 10, 30);
  TProbe* Left = AddProbe(0, 0, 40, 10);
  TProbe* Client = AddProbe(0, 0, 10, 10);
  Form->Padding()->SetBounds(5, 5, 5, 5);
  Top->SetAlign(alTop);
  Bottom->SetAlign(alBottom);
  Left->SetAlign(alLeft);
  Left->SetAlignWithMargins(true);
  Left->Margins()->SetBounds(2, 2, 2, 2);
  Client->SetAlign(alClient);
  EXPECT_EQ(Top->BoundsRect(), TRect(5, 5, 295, 25));
  EXPECT_EQ(Bottom->BoundsRect(), TRect(5, 165, 295, 195));
  EXPECT_EQ(Left->BoundsRect(), TRect(7, 27, 47, 163));
  EXPECT_EQ(Client->BoundsRect(), TRect(49, 25, 295, 165));
  // Alignment is held back until EnableAlign, so Client keeps its width of 295 - 49 = 246 although
  // the form is already 400 wide.
  Form->DisableAlign();
  Form->SetBounds(100, 100, 400, 200);
  EXPECT_EQ(Client->Width(), 246); // waits for EnableAlign
  Form->EnableAlign();
  EXPECT_EQ(Client->BoundsRect(), TRect(49, 25, 395, 165));
}

// The form grows by 100 each way. A right anchor alone moves the control by 100, and left and
// right together stretch it by 100. A bottom anchor without a top one keeps the height, so
// Stretch's top goes from 150 to 250.
TEST_F(TLayoutTest, AnchorsKeepDistancesWhenTheParentResizes) {
  TProbe* Right = AddProbe(250, 10, 40, 20);
  Right->SetAnchors({akRight, akTop});
  TProbe* Stretch = AddProbe(10, 150, 280, 40);
  Stretch->SetAnchors({akLeft, akRight, akBottom});
  TProbe* Fixed = AddProbe(10, 10, 20, 20);
  Form->SetBounds(100, 100, 400, 300);
  Pump();
  EXPECT_EQ(Right->BoundsRect(), TRect(350, 10, 390, 30));
  EXPECT_EQ(Stretch->BoundsRect(), TRect(10, 250, 390, 290));
  EXPECT_EQ(Fixed->BoundsRect(), TRect(10, 10, 30, 30));
}

// Edges are scaled, not sizes. P spans 10 to 43 and 15 to 36; times 3/2 that is 15 to 64.5 and
// 22.5 to 54, with halves rounded up. Rounding the height by itself would give 32 and a bottom of
// 55 instead of 54.
TEST_F(TLayoutTest, ScalingMovesSizesAndScalesOwnFonts) {
  TProbe* P = AddProbe(10, 15, 33, 21);
  P->Font()->SetHeight(-12);
  TProbe* Q = AddProbe(0, 0, 10, 10); // keeps its parent's font
  auto* Inner = new TCustomControl(Form);
  Inner->SetBounds(100, 100, 50, 50);
  Inner->SetParent(Form);
  TProbe* Deep = AddProbe(4, 4, 10, 10, Inner);
  Form->ScaleBy(3, 2);
  EXPECT_EQ(P->BoundsRect(), TRect(15, 23, 65, 54));
  EXPECT_EQ(P->Font()->Height(), -18);
  // Scaling must not set a height on an inherited font, since that would detach Q from its
  // parent's font.
  EXPECT_TRUE(Q->ParentFont());
  EXPECT_EQ(Inner->BoundsRect(), TRect(150, 150, 225, 225));
  EXPECT_EQ(Deep->BoundsRect(), TRect(6, 6, 21, 21));
  EXPECT_EQ(Form->Width(), 450);
}

// A child follows its parent's values until it gets its own. Changing one font property detaches
// the whole font, so P keeps the name Open Sans afterwards.
TEST_F(TLayoutTest, ParentColourFontAndShowHintReachChildren) {
  TProbe* P = AddProbe(0, 0, 10, 10);
  Form->SetColor(0x6E685D);
  EXPECT_EQ(P->Color(), 0x6E685D);
  Form->Font()->SetName("Open Sans");
  EXPECT_EQ(P->Font()->Name(), "Open Sans");
  EXPECT_TRUE(P->ParentFont());
  P->Font()->SetHeight(-20);
  EXPECT_FALSE(P->ParentFont());
  Form->Font()->SetName("Tahoma");
  EXPECT_EQ(P->Font()->Name(), "Open Sans");
  Form->SetShowHint(true);
  EXPECT_TRUE(P->ShowHint());
  P->SetColor(clRed);
  EXPECT_FALSE(P->ParentColor());
  Form->SetColor(clBlue);
  EXPECT_EQ(P->Color(), clRed);
}

TEST(ScreenSnap, TopLevelFormsStickToWorkAreaEdges) {
  HeadlessResetDisplays();
  TForm F(nullptr, 0);
  F.SetBorderStyle(TFormBorderStyle::bsNone);
  F.Show();
  TRect Work = Screen->WorkAreaRect();
  F.SetBounds(Work.Left + 6, Work.Top + 40, 100, 80);
  EXPECT_EQ(F.Left(), Work.Left + 6); // off: no snapping
  F.ScreenSnap = true;
  F.SetBounds(Work.Left + 6, Work.Top + 40, 100, 80);
  // Each axis is judged by itself: 7 from the left edge is pulled in, 41 from the top is left as
  // asked.
  F.SetBounds(Work.Left + 7, Work.Top + 41, 100, 80);
  EXPECT_EQ(F.Left(), Work.Left);
  EXPECT_EQ(F.Top(), Work.Top + 41);
  // The right edge would end 5 short of the work area and the bottom 4 past it, so snapping works
  // from both sides.
  F.SetBounds(Work.Right - 105, Work.Bottom - 76, 100, 80);
  EXPECT_EQ(F.Left(), Work.Right - 100);
  EXPECT_EQ(F.Top(), Work.Bottom - 80);
}

// Centring applies to the first Show alone; a later Show must respect bounds set in between.
TEST(Position, ScreenCenterPlacesTheFormOnceWhenFirstShown) {
  HeadlessResetDisplays();
  TForm F(nullptr, 0);
  F.SetBorderStyle(TFormBorderStyle::bsNone);
  F.SetBounds(0, 0, 200, 100);
  F.SetPosition(poScreenCenter);
  F.Show();
  TRect Work = Screen->WorkAreaRect();
  EXPECT_EQ(F.Left(), Work.Left + (Work.Width() - 200) / 2);
  EXPECT_EQ(F.Top(), Work.Top + (Work.Height() - 100) / 2);
  F.Hide();
  F.SetBounds(5, 5, 200, 100);
  F.Show();
  EXPECT_EQ(F.Left(), 5);
}

// While the form is maximized, rcNormalPosition keeps the bounds to restore: 40 + 200 = 240 and 50
// + 100 = 150.
TEST(WindowState, MaximizingFillsTheWorkAreaAndRestoringComesBack) {
  HeadlessResetDisplays();
  TForm F(nullptr, 0);
  F.SetBorderStyle(TFormBorderStyle::bsNone);
  F.SetBounds(40, 50, 200, 100);
  F.Show();
  F.SetWindowState(wsMaximized);
  Application->ProcessMessages();
  EXPECT_EQ(F.BoundsRect(), Screen->WorkAreaRect());
  WINDOWPLACEMENT P;
  ASSERT_TRUE(F.GetPlacement(P));
  EXPECT_EQ(ToTRect(P.rcNormalPosition), TRect(40, 50, 240, 150));
  F.SetWindowState(wsNormal);
  Application->ProcessMessages();
  EXPECT_EQ(F.BoundsRect(), TRect(40, 50, 240, 150));
  EXPECT_EQ(F.WindowState(), wsNormal);
}

// A control's own set replaces the inherited one instead of adding to it, and clears
// ParentTabletOptions.
TEST(Tablet, OptionsFollowTheParentUntilSet) {
  TForm F(nullptr, 0);
  auto* C = new TCustomControl(&F);
  C->SetParent(&F);
  F.Touch()->SetTabletOptions({toPressAndHold, toFlickFallbackKeys});
  EXPECT_TRUE(C->Touch()->TabletOptions().Contains(toFlickFallbackKeys));
  C->Touch()->SetTabletOptions({toTouchUIForceOff});
  EXPECT_FALSE(C->Touch()->ParentTabletOptions());
  EXPECT_EQ(C->Touch()->TabletOptions(), TTabletOptions{toTouchUIForceOff});
  C->Touch()->SetInteractiveGestures({igZoom, igRotate});
  EXPECT_TRUE(C->Touch()->InteractiveGestures().Contains(igRotate));
}

// Parent and owner are separate links: F owns Q although Q sits in Panel. Deleting Panel frees Q
// through the parent link, and Q must then leave F's list too, or F would free it again.
TEST(Ownership, ControlsLeaveTheirParentAndOwnerWhenFreedAndGoWithTheirParent) {
  auto* F = new TForm(nullptr, 0);
  auto* Panel = new TCustomControl(F);
  Panel->SetParent(F);
  auto* P = new TProbe(F);
  P->SetParent(Panel);
  EXPECT_EQ(Panel->ControlCount(), 1);
  delete P;
  EXPECT_EQ(Panel->ControlCount(), 0);
  EXPECT_EQ(F->ComponentCount(), 1);
  auto* Q = new TProbe(F);
  Q->SetParent(Panel);
  EXPECT_EQ(F->ComponentCount(), 2);
  delete Panel; // its child goes with it
  EXPECT_EQ(F->ComponentCount(), 0);
  delete F;
}

// A form whose custom message ends its modal loop.
class TDialog : public TForm {
  VCL_CLASS(TDialog, TForm)
public:
  explicit TDialog(TComponent* AOwner) : TForm(AOwner, 0) {}
  TModalResult Answer = mrOk;
  int Shown = 0;
  void Dispatch(TMessage& M) override {
    if (M.Msg == WM_USER + 7) {
      SetModalResult(Answer);
      return;
    }
    TForm::Dispatch(M);
  }
  void DoShow() override {
    ++Shown;
    // Posted rather than sent, so the message waits in the queue until the modal loop fetches it
    // and the answer arrives while the loop runs.
    PostMessage(Handle(), WM_USER + 7, 0, 0);
    TForm::DoShow();
  }
};

TEST(Modal, TheLoopEndsWhenModalResultIsSet) {
  TForm Owner(nullptr, 0);
  Owner.Show();
  TDialog D(nullptr);
  // No nesting level is negative, so -1 would reveal that OnModalBegin was not raised.
  int Levels = -1;
  struct TSide {
    int* Levels;
    void Begin(TObject*) { *Levels = Application->ModalLevel(); }
  } Side{&Levels};
  Application->OnModalBegin = TNotifyEvent(&Side, &TSide::Begin);
  EXPECT_EQ(D.ShowModal(), mrOk);
  Application->OnModalBegin = nullptr;
  EXPECT_EQ(Levels, 1);
  // The loop has to undo its setup. The second ShowModal depends on D being hidden again, since a
  // visible form is refused with EInvalidOperation.
  EXPECT_EQ(Application->ModalLevel(), 0);
  EXPECT_FALSE(D.Visible());
  EXPECT_FALSE(D.FormState.Contains(fsModal));
  EXPECT_TRUE(IsWindowEnabled(Owner.Handle()));
  D.Answer = mrCancel;
  EXPECT_EQ(D.ShowModal(), mrCancel);
  EXPECT_EQ(D.Shown, 2);
  D.Show();
  EXPECT_THROW(D.ShowModal(), EInvalidOperation);
}

TEST(Modal, CloseQueryCanKeepTheDialogOpen) {
  TDialog D(nullptr);
  struct TSide {
    int Asked = 0;
    TDialog* D;
    void Query(TObject*, bool& CanClose) {
      // The first answer is refused; the next one is let through.
      CanClose = ++Asked > 1;
      // A refusal leaves the loop running, so another message is posted to set the result again;
      // without it nothing here would end the loop.
      if (!CanClose) PostMessage(D->Handle(), WM_USER + 7, 0, 0);
    }
  } Side{0, &D};
  D.OnCloseQuery = TCloseQueryEvent(&Side, &TSide::Query);
  EXPECT_EQ(D.ShowModal(), mrOk);
  EXPECT_EQ(Side.Asked, 2);
}

using TKeyTest = TFormTest;

TEST_F(TKeyTest, KeysReachTheFocusedControlAndTheFormPreviewsThem) {
  auto* A = new TCustomControl(Form);
  A->SetBounds(0, 0, 50, 50);
  A->SetParent(Form);
  A->SetTabStop(true);
  auto* B = new TCustomControl(Form);
  B->SetBounds(60, 0, 50, 50);
  B->SetParent(Form);
  B->SetTabStop(true);
  struct TSide {
    std::vector<std::pair<TObject*, uint16_t>> Keys;
    std::vector<char32_t> Chars;
    bool Eat = false;
    // Key comes by reference, and setting it to 0 marks the key as used.
    void Down(TObject* S, uint16_t& Key, TShiftState) {
      Keys.push_back({S, Key});
      if (Eat) Key = 0;
    }
    void Press(TObject*, char32_t& C) { Chars.push_back(C); }
  } Side;
  A->OnKeyDown = TKeyEvent(&Side, &TSide::Down);
  A->OnKeyPress = TKeyPressEvent(&Side, &TSide::Press);
  Form->OnKeyDown = TKeyEvent(&Side, &TSide::Down);
  A->SetFocus();
  Pump();
  HeadlessKeyPress('Q', 'q');
  Pump();
  EXPECT_EQ(Side.Keys, (std::vector<std::pair<TObject*, uint16_t>>{{A, uint16_t('Q')}}));
  EXPECT_EQ(Side.Chars, (std::vector<char32_t>{U'q'}));
  Side.Keys.clear();
  // The form now sees W first and zeroes it, so A's OnKeyDown adds no second entry.
  Form->KeyPreview = true;
  Side.Eat = true;
  HeadlessKeyPress('W', 'w');
  Pump();
  EXPECT_EQ(Side.Keys, (std::vector<std::pair<TObject*, uint16_t>>{{Form, uint16_t('W')}}));
  Side.Eat = false;
  Form->KeyPreview = false;
  HeadlessKeyPress(VK_TAB);
  Pump();
  EXPECT_TRUE(B->Focused());
  EXPECT_EQ(Form->ActiveControl(), B);
}

// --- a form read from a text resource -----------------------------------------------------

class TPanelForm : public TForm {
  VCL_CLASS(TPanelForm, TForm)
public:
  explicit TPanelForm(TComponent* AOwner) : TForm(AOwner) {}
  // The reader fills these pointers with the components of the same names in PanelText. The
  // counters below show how often each handler ran.
  TProbe* Knob = nullptr;
  TCustomControl* Panel = nullptr;
  TPopupMenu* Menu = nullptr;
  TMenuItem* ResetItem = nullptr;
  int Created = 0, Clicks = 0, Resets = 0;
  void FormCreate(TObject*) { ++Created; }
  void KnobClick(TObject*) { ++Clicks; }
  void ResetClick(TObject*) { ++Resets; }
};

} // namespace

// The strings must match the component and handler names in the form text, because the reader
// looks members up by them.
VCL_PUBLISH(TPanelForm) {
  P.Field("Knob", &TPanelForm::Knob).Field("Panel", &TPanelForm::Panel).Field("Menu", &TPanelForm::Menu);
  P.Field("ResetItem", &TPanelForm::ResetItem);
  P.Method("FormCreate", &TPanelForm::FormCreate).Method("KnobClick", &TPanelForm::KnobClick);
  P.Method("ResetClick", &TPanelForm::ResetClick);
}

namespace {

class TResModule : public TDataModule {
  VCL_CLASS(TResModule, TDataModule)
public:
  // The resource is loaded inside the constructor, so it must be registered under the class name
  // before a module is created. OnCreate has been raised by the time the constructor returns.
  explicit TResModule(TComponent* AOwner) : TDataModule(AOwner) { InitInheritedComponent(); }
  TPopupMenu* WheelMenu = nullptr;
  int Created = 0;
  void ModuleCreate(TObject*) { ++Created; }
};

} // namespace

VCL_PUBLISH(TResModule) {
  P.Field("WheelMenu", &TResModule::WheelMenu);
  P.Method("ModuleCreate", &TResModule::ModuleCreate);
}

namespace {

// Serves as input and as expected output, so property order, indentation and the final newline all
// count.
const char* ModuleText = R"(object ResModule: TResModule
  OnCreate = ModuleCreate
  object WheelMenu: TPopupMenu
    AutoHotkeys = maManual
    object ResetMenu: TMenuItem
      Caption = '&Reset'
    end
    object N19: TMenuItem
      Caption = '-'
    end
  end
end
)";

TEST(DataModule, LoadsItsResourceAndOthersReferToItsComponents) {
  RegisterFormResource("TResModule", ModuleText);
  TResModule Module(nullptr);
  EXPECT_EQ(Module.Created, 1);
  ASSERT_EQ(Screen->DataModuleCount(), 1);
  EXPECT_EQ(Screen->DataModules(0), &Module);
  ASSERT_NE(Module.WheelMenu, nullptr);
  ASSERT_EQ(Module.WheelMenu->Items()->Count(), 2);
  EXPECT_EQ(WriteComponentToText(&Module), ModuleText);
  TForm F(nullptr, 0);
  // The dotted name starts with the module's own name, so Module must be alive while the form is
  // read. It is written back qualified because the menu belongs to another root.
  ReadComponentFromText("object F: TForm\n  object Knob: TProbe\n    PopupMenu = ResModule.WheelMenu\n  end\nend\n", &F);
  auto* Knob = static_cast<TProbe*>(F.FindComponent("Knob"));
  ASSERT_NE(Knob, nullptr);
  EXPECT_EQ(Knob->PopupMenu(), Module.WheelMenu);
  EXPECT_NE(WriteComponentToText(&F).find("PopupMenu = ResModule.WheelMenu"), String::npos);
}

// Runs during static initialisation, before the tests, so even the data module test above can have
// a TProbe created by name.
[[maybe_unused]] const bool Registered = [] {
  RegisterClass<TProbe>();
  RegisterClass<TCustomControl>();
  RegisterClass<TPanelForm>();
  return true;
}();

// Knob refers to Menu before Menu appears, so that link can only be completed later in the read.
// Color is the decimal form of 0x6E685D.
const char* PanelText = R"(object PanelForm: TPanelForm
  Left = 100
  Top = 100
  ClientWidth = 558
  ClientHeight = 389
  Caption = 'SynthForm'
  Color = 7235677
  BorderStyle = bsNone
  PixelsPerInch = 96
  Scaled = False
  OnCreate = FormCreate
  object Panel: TCustomControl
    Left = 20
    Top = 30
    Width = 200
    Height = 100
    Font.Height = -14
    Font.Name = 'OpenSans-CondLight'
    Font.Style = [fsBold]
    ParentFont = False
    object Knob: TProbe
      Tag = 3
      Left = 10
      Top = 10
      Width = 56
      Height = 56
      Cursor = crHandPoint
      Hint = '|^b^aOsc 1 fine pitch'
      PopupMenu = Menu
      OnClick = KnobClick
    end
  end
  object Menu: TPopupMenu
    AutoHotkeys = maManual
    AutoLineReduction = maManual
    object ResetItem: TMenuItem
      Caption = '&Reset'
      OnClick = ResetClick
    end
    object N19: TMenuItem
      Caption = '-'
    end
  end
end
)";

TEST(FormText, ANestedFormIsReadWithItsEventsAndWrittenBackAlike) {
  HeadlessResetInput();
  TPanelForm F(nullptr);
  ReadComponentFromText(PanelText, &F);
  ASSERT_NE(F.Knob, nullptr);
  ASSERT_NE(F.Panel, nullptr);
  ASSERT_NE(F.Menu, nullptr);
  EXPECT_EQ(F.ClientWidth(), 558);
  EXPECT_EQ(F.ClientHeight(), 389);
  EXPECT_EQ(F.Color(), 0x6E685D);
  EXPECT_EQ(F.Caption(), "SynthForm");
  EXPECT_EQ(F.Knob->Parent(), F.Panel);
  EXPECT_EQ(F.Knob->Owner(), &F);
  EXPECT_EQ(F.Knob->Tag(), 3);
  EXPECT_EQ(F.Knob->Cursor(), crHandPoint);
  EXPECT_EQ(F.Knob->PopupMenu(), F.Menu);
  EXPECT_EQ(F.Knob->Font()->Name(), "OpenSans-CondLight"); // from its parent
  EXPECT_TRUE(F.Knob->ParentFont());
  EXPECT_TRUE(F.Panel->Font()->Style().Contains(fsBold));
  ASSERT_EQ(F.Menu->Items()->Count(), 2);
  EXPECT_TRUE(F.Menu->Items()->Items(1)->IsLine());
  EXPECT_EQ(F.Menu->Items()->Items(0), F.ResetItem);
  static_cast<TControl*>(F.Knob)->Click();
  F.ResetItem->Click();
  EXPECT_EQ(F.Clicks, 1);
  EXPECT_EQ(F.Resets, 1);

  String Written = WriteComponentToText(&F);
  EXPECT_EQ(Written, PanelText);
  TPanelForm G(nullptr);
  ReadComponentFromText(Written, &G);
  EXPECT_EQ(WriteComponentToText(&G), Written);
}

TEST(FormText, ResourcesAreFoundByClassAndRaiseOnCreateOnce) {
  RegisterFormResource("TPanelForm", PanelText);
  TPanelForm* F = Application->CreateForm<TPanelForm>();
  EXPECT_EQ(F->Created, 1);
  // CreateForm has already loaded the resource, so a repeated call must not raise OnCreate again.
  F->InitInheritedComponent();
  EXPECT_EQ(F->Created, 1);
  EXPECT_EQ(F->Knob->Hint(), "|^b^aOsc 1 fine pitch");
  delete F;
}

TEST(FormText, ErrorsNameLineAndProperty) {
  TPanelForm F(nullptr);
  String Bad = PanelText;
  // The 20 characters replaced are exactly "Cursor = crHandPoint". They stand on the 27th line of
  // PanelText, counting the first object line as 1, so a line added above them changes the
  // expected message.
  Bad.replace(Bad.find("Cursor = crHandPoint"), 20, "Cursor = crNoSuch");
  try {
    ReadComponentFromText(Bad, &F);
    FAIL() << "read";
  } catch (const EParserError& E) {
    EXPECT_STREQ(E.what(), "Line 27: Invalid value for property Cursor: an integer or a known name expected");
  }
}

} // namespace
