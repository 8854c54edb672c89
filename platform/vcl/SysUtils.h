// Exceptions of the class library and small string helpers.
#pragma once

#include <stdexcept>

#include "platform/vcl/Types.h"

class Exception : public std::runtime_error {
public:
  explicit Exception(const String& Msg) : std::runtime_error(Msg) {}
  String Message() const { return what(); }
};

class EConvertError : public Exception { using Exception::Exception; };
class EStreamError : public Exception { using Exception::Exception; };
class EReadError : public EStreamError { using EStreamError::EStreamError; };
class EWriteError : public EStreamError { using EStreamError::EStreamError; };
class EFOpenError : public EStreamError { using EStreamError::EStreamError; };
class EFCreateError : public EStreamError { using EStreamError::EStreamError; };
class EStringListError : public Exception { using Exception::Exception; };
class EListError : public Exception { using Exception::Exception; };
class EComponentError : public Exception { using Exception::Exception; };
class EClassNotFound : public Exception { using Exception::Exception; };
class EPropertyError : public Exception { using Exception::Exception; };
class EInvalidOperation : public Exception { using Exception::Exception; };
class EMenuError : public Exception { using Exception::Exception; };
class EOutOfMemory : public Exception {
public:
  EOutOfMemory() : Exception("Out of memory") {}
};
// A form resource that cannot be read; the message names the line and, where known, the property.
class EParserError : public Exception {
public:
  EParserError(const String& Msg, int ALine) : Exception(Msg), Line(ALine) {}
  int Line;
};

// printf-style formatting into a String.
String Format(const char* Fmt, ...) __attribute__((format(printf, 1, 2)));
String IntToStr(int64_t Value);
String UpperCase(const String& S);
String LowerCase(const String& S);
bool SameText(const String& A, const String& B);
String Trim(const String& S);
// Removes "&" accelerator marks ("&&" gives one "&").
String StripHotkey(const String& S);
// The character after the first single "&", lower-cased, or 0 when there is none.
char32_t GetHotkey(const String& S);
// Appends one code point as UTF-8.
void AppendUtf8(String& S, char32_t C);
// Decodes the code point at I (advancing I); malformed bytes come back as themselves.
char32_t NextUtf8(const String& S, size_t& I);
