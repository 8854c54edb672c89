/*
 * Keeps lists of strings with an object attached to each. TStrings builds lookup, name=value
 * access, text and comma-text conversion, and stream and form storage on a few virtual operations;
 * TStringList supplies the storage, the sorting and the events. Bulk operations run between
 * BeginUpdate and EndUpdate, whose nesting counter holds back TStringList's OnChange until the
 * outermost EndUpdate. While a TStringList is sorted, Add chooses the position, and Insert and Put
 * are refused.
 */
#include "platform/vcl/Strings.h"

#include <algorithm>

#include "platform/vcl/FormResource.h"
#include "platform/vcl/Streams.h"

// --- TStrings --------------------------------------------------------------------------------

int TStrings::Add(const String& S) {
  int I = Count();
  Insert(I, S);
  return I;
}

int TStrings::AddObject(const String& S, TObject* Obj) {
  // The index must come from Add, since a sorted list chooses the place itself. With dupIgnore it
  // may be an existing entry, whose object is then replaced.
  int I = Add(S);
  PutObject(I, Obj);
  return I;
}

void TStrings::AddStrings(TStrings* Strings) {
  BeginUpdate();
  // Object pointers are copied, not the objects, so at most one of the two lists may own them.
  for (int I = 0; I < Strings->Count(); ++I) AddObject(Strings->Get(I), Strings->GetObject(I));
  EndUpdate();
}

int TStrings::IndexOf(const String& S) const {
  for (int I = 0; I < Count(); ++I)
    if (SameText(Get(I), S)) return I;
  return -1;
}

int TStrings::IndexOfName(const String& Name) const {
  for (int I = 0; I < Count(); ++I)
    if (SameText(Names(I), Name)) return I;
  return -1;
}

int TStrings::IndexOfObject(TObject* Obj) const {
  for (int I = 0; I < Count(); ++I)
    if (GetObject(I) == Obj) return I;
  return -1;
}

String TStrings::Names(int Index) const {
  String S = Get(Index);
  size_t P = S.find('=');
  // The name ends at the first '='; a line without one has an empty name.
  return P == String::npos ? String() : S.substr(0, P);
}

String TStrings::Values(const String& Name) const {
  int I = IndexOfName(Name);
  if (I < 0) return {};
  String S = Get(I);
  // Only the first '=' separates, so "path=a=b" gives "a=b".
  return S.substr(S.find('=') + 1);
}

void TStrings::SetValue(const String& Name, const String& Value) {
  int I = IndexOfName(Name);
  // Setting an empty value deletes the line, so SetValue never stores a "Name=" entry.
  if (Value.empty()) {
    if (I >= 0) Delete(I);
    return;
  }
  if (I < 0) Add(Name + "=" + Value);
  else Put(I, Name + "=" + Value);
}

String TStrings::Text() const {
  String R;
  // Every line gets a newline, the last one too, which keeps a list of one empty string ("\n")
  // distinct from an empty list ("").
  for (int I = 0; I < Count(); ++I) R += Get(I) + "\n";
  return R;
}

void TStrings::SetText(const String& Value) {
  BeginUpdate();
  Clear();
  size_t B = 0;
  while (B < Value.size()) {
    size_t E = Value.find_first_of("\r\n", B);
    if (E == String::npos) E = Value.size();
    Add(Value.substr(B, E - B));
    // A carriage return with its line feed counts as one break. "a\r\nb\n\nc" gives a, b, an empty
    // line and c; a break at the very end adds no further line.
    if (E < Value.size() && Value[E] == '\r' && E + 1 < Value.size() && Value[E + 1] == '\n') ++E;
    B = E + 1;
  }
  EndUpdate();
}

String TStrings::CommaText() const {
  String R;
  for (int I = 0; I < Count(); ++I) {
    String S = Get(I);
    if (I) R += ',';
    // Empty items are quoted so that they stay visible, the others only if they hold a space,
    // quote or comma. The items a b and c"d become "a b","c""d".
    bool Quote = S.empty() || S.find_first_of(" \",") != String::npos;
    if (!Quote) { R += S; continue; }
    R += '"';
    for (char C : S) R += C == '"' ? String("\"\"") : String(1, C);
    R += '"';
  }
  return R;
}

void TStrings::SetCommaText(const String& Value) {
  BeginUpdate();
  Clear();
  size_t I = 0;
  while (I < Value.size()) {
    while (I < Value.size() && Value[I] == ' ') ++I;
    String Item;
    if (I < Value.size() && Value[I] == '"') {
      for (++I; I < Value.size(); ++I) {
        if (Value[I] == '"') {
          // Inside quotes a doubled quote stands for one; a single quote closes the item.
          if (I + 1 < Value.size() && Value[I + 1] == '"') { Item += '"'; ++I; continue; }
          ++I;
          break;
        }
        Item += Value[I];
      }
    } else {
      while (I < Value.size() && Value[I] != ',' && Value[I] != ' ') Item += Value[I++];
    }
    Add(Item);
    while (I < Value.size() && Value[I] == ' ') ++I;
    // Only one comma is consumed per item, so a,,b keeps the empty item in the middle.
    if (I < Value.size() && Value[I] == ',') ++I;
  }
  EndUpdate();
}

void TStrings::BeginUpdate() {
  if (FUpdateCount++ == 0) SetUpdateState(true);
}

void TStrings::EndUpdate() {
  // An EndUpdate without a matching BeginUpdate is ignored and the counter cannot go negative.
  if (FUpdateCount > 0 && --FUpdateCount == 0) SetUpdateState(false);
}

void TStrings::LoadFromStream(TStream* Stream) {
  // Loads from the current position to the end, not from the start.
  int64_t N = Stream->Size() - Stream->Position();
  String S(size_t(std::max<int64_t>(N, 0)), '\0');
  if (N > 0) Stream->ReadBuffer(S.data(), N);
  SetText(S);
}

void TStrings::SaveToStream(TStream* Stream) const {
  String S = Text();
  Stream->WriteBuffer(S.data(), int64_t(S.size()));
}

void TStrings::LoadFromFile(const String& FileName) {
  TFileStream F(FileName, fmOpenRead);
  LoadFromStream(&F);
}

void TStrings::SaveToFile(const String& FileName) const {
  TFileStream F(FileName, fmCreate);
  SaveToStream(&F);
}

void TStrings::Assign(TPersistent* Source) {
  if (auto* S = dynamic_cast<TStrings*>(Source)) {
    BeginUpdate();
    Clear();
    AddStrings(S);
    EndUpdate();
    return;
  }
  TPersistent::Assign(Source);
}

void TStrings::DefineProperties(TFiler* Filer) {
  // The last argument marks whether there is anything to store, so an empty list writes no Strings
  // property.
  Filer->DefineProperty("Strings", TReaderProc(this, &TStrings::ReadStrings), TWriterProc(this, &TStrings::WriteStrings),
                        Count() > 0);
}

void TStrings::ReadStrings(TReader* Reader) {
  const TFormValue& V = Reader->Value();
  // Checked before Clear, so a value of the wrong kind leaves the list untouched.
  if (V.Kind != TFormValue::vaList) throw EReadError("a list of strings ( ... ) expected");
  BeginUpdate();
  Clear();
  for (const TFormValue& Item : V.List) {
    if (Item.Kind != TFormValue::vaString) throw EReadError("a list of strings ( ... ) expected");
    Add(Item.Str);
  }
  EndUpdate();
}

void TStrings::WriteStrings(TWriter* Writer) {
  // Only the strings are stored; attached objects are not.
  TFormValue V;
  V.Kind = TFormValue::vaList;
  for (int I = 0; I < Count(); ++I) {
    TFormValue Item;
    Item.Kind = TFormValue::vaString;
    Item.Str = Get(I);
    V.List.push_back(Item);
  }
  Writer->WriteValue(V);
}

// --- TStringList -----------------------------------------------------------------------------

TStringList::~TStringList() {
  // The handlers are dropped first so that Clear, which still has to free owned objects, calls
  // nobody while the list is being destroyed.
  OnChange = nullptr;
  OnChanging = nullptr;
  Clear();
}

void TStringList::CheckIndex(int Index) const {
  if (Index < 0 || Index >= Count()) throw EStringListError(Format("List index out of bounds (%d)", Index));
}

void TStringList::Changing() {
  if (UpdateCount() == 0 && OnChanging) OnChanging(this);
}

void TStringList::Changed() {
  if (UpdateCount() == 0 && OnChange) OnChange(this);
}

void TStringList::SetUpdateState(bool Updating) {
  if (Updating) Changing();
  else Changed();
}

String TStringList::Get(int Index) const {
  CheckIndex(Index);
  return FItems[size_t(Index)].S;
}

void TStringList::Put(int Index, const String& S) {
  // Replacing a string in place could break the order that Find depends on.
  if (FSorted) throw EStringListError("Operation not allowed on sorted list");
  CheckIndex(Index);
  Changing();
  FItems[size_t(Index)].S = S;
  Changed();
}

TObject* TStringList::GetObject(int Index) const {
  CheckIndex(Index);
  return FItems[size_t(Index)].Obj;
}

void TStringList::PutObject(int Index, TObject* Obj) {
  CheckIndex(Index);
  Changing();
  FItems[size_t(Index)].Obj = Obj;
  Changed();
}

int TStringList::Compare(const String& A, const String& B) const {
  // Sort, Find and the sorted Add share this comparison. After CaseSensitive changes on a sorted
  // list, Sort must be called again, or Find searches in the wrong order.
  if (CaseSensitive) return A.compare(B);
  return LowerCase(A).compare(LowerCase(B));
}

int TStringList::Add(const String& S) {
  if (!FSorted) return TStrings::Add(S);
  int I;
  if (Find(S, I)) {
    if (Duplicates == dupIgnore) return I;
    if (Duplicates == dupError) throw EStringListError("String list does not allow duplicates");
  }
  Changing();
  FItems.insert(FItems.begin() + I, TItem{S, nullptr});
  Changed();
  return I;
}

void TStringList::Insert(int Index, const String& S) {
  if (FSorted) throw EStringListError("Operation not allowed on sorted list");
  // Index may equal Count, which appends; TStrings::Add relies on that.
  if (Index < 0 || Index > Count()) throw EStringListError(Format("List index out of bounds (%d)", Index));
  Changing();
  FItems.insert(FItems.begin() + Index, TItem{S, nullptr});
  Changed();
}

void TStringList::Delete(int Index) {
  CheckIndex(Index);
  Changing();
  // The pointer is saved before the entry goes, so an owned object is destroyed when the list no
  // longer refers to it.
  TObject* Obj = FItems[size_t(Index)].Obj;
  FItems.erase(FItems.begin() + Index);
  if (OwnsObjects) delete Obj;
  Changed();
}

void TStringList::Clear() {
  // Clearing an empty list raises no events.
  if (FItems.empty()) return;
  Changing();
  if (OwnsObjects)
    for (auto& I : FItems) delete I.Obj;
  FItems.clear();
  Changed();
}

int TStringList::IndexOf(const String& S) const {
  if (!FSorted) {
    // Uses Compare, so CaseSensitive counts here as well, not only in sorted lists.
    for (int I = 0; I < Count(); ++I)
      if (Compare(FItems[size_t(I)].S, S) == 0) return I;
    return -1;
  }
  int I;
  return Find(S, I) ? I : -1;
}

// A binary search that needs the items in Compare order. A match does not stop it but moves H
// left, so Index ends at the first of several equals. In a, b, b, c the search for b checks 1,
// then 0, and answers 1; bb is not found and gets Index 3, its insertion point.
bool TStringList::Find(const String& S, int& Index) const {
  int L = 0, H = Count() - 1;
  bool Found = false;
  while (L <= H) {
    int M = (L + H) / 2;
    int C = Compare(FItems[size_t(M)].S, S);
    if (C < 0) L = M + 1;
    else {
      H = M - 1;
      if (C == 0) Found = true;
    }
  }
  Index = L;
  return Found;
}

void TStringList::Sort() {
  Changing();
  // The stable sort keeps equal strings in their previous order, and whole items move, so each
  // object stays with its string.
  std::stable_sort(FItems.begin(), FItems.end(), [this](const TItem& A, const TItem& B) { return Compare(A.S, B.S) < 0; });
  Changed();
}

void TStringList::SetSorted(bool Value) {
  // Sorting happens only when the flag goes from off to on; switching it off keeps the current
  // order.
  if (Value && !FSorted) Sort();
  FSorted = Value;
}
