// Small text helpers of the engine.
#include "script/sysutil/sysutil.h"

#include <cstring>

// Removes every carriage return in place in one pass, since the write pointer never passes the
// read pointer; null does nothing.
void StripCR(char* text) {
  if (!text) return;
  char* out = text;
  for (const char* in = text; *in; ++in)
    if (*in != '\r') *out++ = *in;
  *out = '\0';
}

// The buffer must hold one extra character per line feed plus the terminator: "a\nb" becomes
// "a\r\nb", five bytes. Null text gives an empty string.
void ExpandLF(const char* text, char* buffer) {
  char* out = buffer;
  for (const char* in = text ? text : ""; *in; ++in) {
    if (*in == '\n') *out++ = '\r';
    *out++ = *in;
  }
  *out = '\0';
}

// Copies at most size-1 characters and always terminates: size 3 with "abcd" gives "ab".
void CopyTextLimited(char* buffer, const char* text, int size) {
  if (size <= 0) return;
  int i = 0;
  if (text)
    for (; i < size - 1 && text[i]; ++i) buffer[i] = text[i];
  buffer[i] = '\0';
}

char* DuplicateText(const char* text) {
  if (!text) text = "";
  size_t length = strlen(text);
  char* copy = new char[length + 1];
  memcpy(copy, text, length + 1);
  return copy;
}

// Swaps the low and third bytes and clears the top byte: 0x00123456 becomes 0x00563412.
void SwapRedBlue(DWORD& colour) {
  colour = ((colour & 0xFF) << 16) | (colour & 0xFF00) | ((colour >> 16) & 0xFF);
}

// Code -1 reads GetLastError. The result lives in a static buffer that the next call overwrites.
const char* FormatLastErrorText(int code) {
  static char text[4096];
  DWORD error = code == -1 ? GetLastError() : static_cast<DWORD>(code);
  text[0] = '\0';
  FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0, text,
                 sizeof text - 1, nullptr);
  text[sizeof text - 1] = '\0';
  return text;
}
