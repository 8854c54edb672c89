// String lists: TStrings (abstract) and TStringList.
#pragma once

#include <vector>

#include "platform/vcl/Component.h"

// TStrings handles streams by pointer in this header, so a forward declaration is enough and the
// header needs no stream include.
class TStream;

// Item storage is left to descendants: the pure virtual methods are the primitives they must
// supply. Add and IndexOf are virtual but not pure, so a descendant can replace them to suit its
// own storage, as TStringList does.
class TStrings : public TPersistent {
  VCL_CLASS(TStrings, TPersistent)
public:
  virtual int Count() const = 0;
  virtual String Get(int Index) const = 0;
  virtual void Put(int Index, const String& S) = 0;
  virtual TObject* GetObject(int Index) const = 0;
  virtual void PutObject(int Index, TObject* Obj) = 0;
  virtual void Insert(int Index, const String& S) = 0;
  virtual void Delete(int Index) = 0;
  virtual void Clear() = 0;

  // Returns a copy, so assigning to List[I] changes a temporary and not the list; store a line
  // with Put.
  String operator[](int Index) const { return Get(Index); }
  virtual int Add(const String& S);
  int AddObject(const String& S, TObject* Obj);
  void AddStrings(TStrings* Strings);
  virtual int IndexOf(const String& S) const; // case-insensitive
  int IndexOfName(const String& Name) const;
  int IndexOfObject(TObject* Obj) const;
  // Name=Value lines.
  String Names(int Index) const;
  String Values(const String& Name) const;
  void SetValue(const String& Name, const String& Value);
  // Lines joined with "\n"; setting splits on "\n", "\r\n" or "\r".
  String Text() const;
  void SetText(const String& Value);
  String CommaText() const;
  void SetCommaText(const String& Value);
  void BeginUpdate();
  void EndUpdate();
  void LoadFromStream(TStream* Stream);
  void SaveToStream(TStream* Stream) const;
  void LoadFromFile(const String& FileName);
  void SaveToFile(const String& FileName) const;
  void Assign(TPersistent* Source) override;
  // Stored in form resources as Strings = ( 'line' 'line' ).
  void DefineProperties(TFiler* Filer) override;

protected:
  virtual void SetUpdateState(bool) {}
  int UpdateCount() const { return FUpdateCount; }

private:
  void ReadStrings(TReader* Reader);
  void WriteStrings(TWriter* Writer);
  // Private, so descendants can read the count through UpdateCount() but cannot alter it.
  int FUpdateCount = 0;
};

enum TDuplicates { dupIgnore, dupAccept, dupError };

class TStringList : public TStrings {
  VCL_CLASS(TStringList, TStrings)
public:
  TStringList() = default;
  ~TStringList() override;
  int Count() const override { return int(FItems.size()); }
  String Get(int Index) const override;
  void Put(int Index, const String& S) override;
  TObject* GetObject(int Index) const override;
  void PutObject(int Index, TObject* Obj) override;
  int Add(const String& S) override;
  void Insert(int Index, const String& S) override;
  void Delete(int Index) override;
  void Clear() override;
  int IndexOf(const String& S) const override;
  // Binary search of a sorted list; false with the insertion index when absent.
  bool Find(const String& S, int& Index) const;
  void Sort();
  bool Sorted() const { return FSorted; }
  void SetSorted(bool Value);
  // A plain field: writing it runs no code, so strings already in the list are not checked again.
  TDuplicates Duplicates = dupIgnore;
  // Also a plain field. Changing it moves no items, while a binary search such as Find needs them
  // in the order of the comparison it uses.
  bool CaseSensitive = false;
  // Frees the attached objects when items go.
  bool OwnsObjects = false;
  TNotifyEvent OnChange;
  TNotifyEvent OnChanging;

protected:
  void SetUpdateState(bool Updating) override;

private:
  // Text and object share one element, so moving an element keeps the pair together. Obj is a
  // plain pointer: erasing the element alone frees nothing, and owned objects need an explicit
  // delete.
  struct TItem {
    String S;
    TObject* Obj = nullptr;
  };
  int Compare(const String& A, const String& B) const;
  void CheckIndex(int Index) const;
  void Changing();
  void Changed();
  std::vector<TItem> FItems;
  bool FSorted = false;
};
