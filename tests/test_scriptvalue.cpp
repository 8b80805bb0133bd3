// The engine's string and variant value: number text, conversions, comparisons, arrays, growth.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "script/containers.h"
#include "script/scriptstring.h"
#include "script/scriptvalue.h"

namespace {

// Shorthand for a value holding the number d, so the tables below can list numbers inline.
CScriptValue Num(double d) {
  CScriptValue v;
  v.SetNumber(d);
  return v;
}

// Shorthand for a value holding the text s; every string case starts from this rather than from a
// number converted to text.
CScriptValue Str(const char* s) {
  CScriptValue v;
  v.SetString(s);
  return v;
}

const double kInf = std::numeric_limits<double>::infinity();

}  // namespace

// GetString prints at most 15 significant digits, so 0.1+0.2 reads as 0.3 and 1/3 as fifteen
// threes. The exponent form with three exponent digits starts at 1e15, while the 15-digit
// 123456789012345 stays plain. Infinities, negative NaN and positive NaN each have their own
// spelling.
TEST(ScriptNumberText, PinnedForms) {
  struct Case {
    double value;
    const char* text;
  } cases[] = {
      {5, "5"},
      {0.1 + 0.2, "0.3"},
      {-0.5, "-0.5"},
      {1e15, "1e+015"},
      {123456789012345.0, "123456789012345"},
      {1e20, "1e+020"},
      {1.5e-7, "1.5e-007"},
      {-2.5e300, "-2.5e+300"},
      {1.0 / 3, "0.333333333333333"},
      {kInf, "1.#INF"},
      {-kInf, "-1.#INF"},
      {-std::numeric_limits<double>::quiet_NaN(), "-1.#IND"},
      {std::numeric_limits<double>::quiet_NaN(), "1.#QNAN"},
      {2147483648.0, "2147483648"},
  };
  // The expected text is streamed as the failure message, so a broken case names itself.
  for (const Case& c : cases) {
    EXPECT_STREQ(Num(c.value).GetString(), c.text) << c.text;
  }
  // Division by zero follows the floating-point rules.
  CScriptValue v = Num(1);
  // Divide works in place on v; 1/0 must give positive infinity, not an error and not zero.
  v.Divide(Num(0));
  EXPECT_STREQ(v.GetString(), "1.#INF");
  // 0/0 gives NaN, which is checked with isnan because a NaN never compares equal, not even to
  // itself.
  v = Num(0);
  v.Divide(Num(0));
  EXPECT_TRUE(std::isnan(v.GetNumber()));
}

// Reading a string takes its leading numeric prefix and stops at the first unusable character, so
// '12abc' gives 12 and 'abc' or '' give 0. Hex needs 0x or 0X at the very start and at most eight
// digits, so 0xffffffff wraps to -1 and ' 0x10' gives 0. Decimal skips leading spaces. GetInt
// stops at '.' or 'e' ('1e3' gives 1, '-.5' gives 0) and clamps eleven-digit values to INT_MAX or
// INT_MIN.
TEST(ScriptNumberText, TextToNumberAndInteger) {
  struct Case {
    const char* text;
    double number;
    int integer;
  } cases[] = {
      {"0x1F", 31, 31},
      {"0X10", 16, 16},
      {"0xffffffff", -1, -1},
      {"0x123456789", 0, 0},  // a ninth digit
      {"0xG1", 0, 0},
      {"0x", 0, 0},
      {"12abc", 12, 12},
      {"abc", 0, 0},
      {"", 0, 0},
      {"  7", 7, 7},
      {"-.5", -0.5, 0},
      {"+3.75", 3.75, 3},
      {"1e3", 1000, 1},  // the integer reads only the leading digits
      {"1e", 1, 1},
      {"2e+", 2, 2},
      {"inf", 0, 0},
      {"nan", 0, 0},
      {" 0x10", 0, 0},
      {"99999999999", 99999999999.0, INT_MAX},
      {"-99999999999", -99999999999.0, INT_MIN},
  };
  // Str is called separately for each accessor, so each conversion starts from text that has not
  // been read before.
  for (const Case& c : cases) {
    EXPECT_EQ(Str(c.text).GetNumber(), c.number) << c.text;
    EXPECT_EQ(Str(c.text).GetInt(), c.integer) << c.text;
  }
}

// GetInt of a number truncates toward zero and clamps to the int range. Infinities clamp by their
// sign and NaN gives 0, so every double has a defined result.
TEST(ScriptNumberText, NumberToIntegerIsDefinedEverywhere) {
  struct Case {
    double number;
    int integer;
  } cases[] = {
      {2.9, 2},
      {-2.9, -2},
      {2147483647.5, INT_MAX},
      {-2147483648.5, INT_MIN},
      {1e20, INT_MAX},
      {-1e20, INT_MIN},
      {kInf, INT_MAX},
      {-kInf, INT_MIN},
      {std::numeric_limits<double>::quiet_NaN(), 0},
      // integral numbers are read by a shortcut; these answer as the truncation does
      {0.0, 0},
      {-0.0, 0},
      {7.0, 7},
      {-7.0, -7},
      {2147483647.0, INT_MAX},
      {-2147483648.0, INT_MIN},
      {0.5, 0},
      {-0.5, 0},
      {1.5, 1},
      {0.9999999999999999, 0},
      {-0.9999999999999999, 0},
      {2147483646.9999998, 2147483646},
      {4294967296.0, INT_MAX},
      {4294967297.0, INT_MAX},
      {-4294967297.0, INT_MIN},
      {4503599627370497.0, INT_MAX},
      {6755399441055744.0, INT_MAX},
  };
  // The integral cases beyond int range, such as 2^32 = 4294967296 and 2^52+1 = 4503599627370497,
  // must clamp to INT_MAX like 1e20 does rather than keep their low 32 bits; -0.0 must read as
  // plain 0.
  for (const Case& c : cases) EXPECT_EQ(Num(c.number).GetInt(), c.integer) << c.number;
}

// Add converts a string operand through its numeric prefix: '0x1F' plus 1 is 31+1 = 32, and the
// result becomes a number.
TEST(ScriptValue, ArithmeticAndConcatenation) {
  CScriptValue v = Str("0x1F");
  v.Add(Num(1));
  EXPECT_TRUE(v.IsNumber());
  EXPECT_EQ(v.GetNumber(), 32);
  v = Str("12abc");
  v.Add(Num(0));
  EXPECT_EQ(v.GetNumber(), 12);
  // Concat always yields a string and turns numbers into their text first, so 1 then 2 gives '12'.
  v = Num(1);
  v.Concat(Num(2));
  EXPECT_TRUE(v.IsString());
  EXPECT_STREQ(v.GetString(), "12");
  // Concatenating a value with itself must read the source text before it is overwritten, so '12'
  // doubles to '1212'.
  v.Concat(v);
  EXPECT_STREQ(v.GetString(), "1212");
  EXPECT_EQ(v.GetNumber(), 1212);  // the cached number follows the new text

  // A string that became a number keeps no stale text, and the other way round.
  v = Str("1.50");
  // ChangeToNumber drops the original text, so GetString derives '1.5' again from the number
  // instead of returning '1.50'.
  v.ChangeToNumber();
  EXPECT_STREQ(v.GetString(), "1.5");
  v = Num(0.1 + 0.2);
  // ChangeToString keeps the formatted text '0.3', and the number read back is parsed from that
  // text. An exact 0.3 therefore comes back instead of the sum 0.1+0.2, which differs from 0.3 in
  // double arithmetic.
  v.ChangeToString();
  EXPECT_EQ(v.GetNumber(), 0.3);

  // Arrays and references leave arithmetic alone.
  CScriptValue a;
  // One subscript of 2 describes a one-dimensional array; CreateArray then replaces the value's
  // content with that array.
  a.AddSubscript(2);
  ASSERT_TRUE(a.CreateArray());
  v = Num(5);
  // Adding an array or concatenating one leaves v as it was: still the number 5.
  v.Add(a);
  EXPECT_EQ(v.GetNumber(), 5);
  v.Concat(a);
  EXPECT_TRUE(v.IsNumber());
}

// IsEqual compares two strings without regard to case. When either side is a number it compares as
// numbers, so 1 equals '1.0' and '0X10' equals 16. IsEqualCase compares the texts exactly, which
// is why 1 and '1.0' differ there. IsLess and IsGreater order two strings as text, so '10' comes
// before '9', and order anything else by number.
TEST(ScriptValue, ComparisonsAndTruth) {
  struct Case {
    CScriptValue left, right;
    bool equal, equalCase, less, greater;
  } cases[] = {
      {Str("abc"), Str("ABC"), true, false, false, false},
      {Num(1), Str("1"), true, true, false, false},
      {Num(1.0), Str("1.0"), true, false, false, false},  // texts 1 and 1.0
      {Str("10"), Str("9"), false, false, true, false},   // two strings order as text
      {Num(10), Str("9"), false, false, false, true},     // otherwise as numbers
      {Str("0X10"), Num(16), true, false, false, false},
      {Str("b"), Str("A"), false, false, false, true},
  };
  for (const Case& c : cases) {
    // Builds a label from both texts for the failure messages.
    std::string what = std::string(c.left.GetString()) + " vs " + c.right.GetString();
    EXPECT_EQ(c.left.IsEqual(c.right), c.equal) << what;
    EXPECT_EQ(c.left.IsEqualCase(c.right), c.equalCase) << what;
    EXPECT_EQ(c.left.IsLess(c.right), c.less) << what;
    EXPECT_EQ(c.left.IsGreater(c.right), c.greater) << what;
  }

  struct Truth {
    CScriptValue value;
    bool truth;
    double notValue;
  } truths[] = {
      {Str("0"), true, 1},  // the string 0 is true, but converts to 0
      {Str(""), false, 1},  {Num(0.0), false, 1}, {Num(0.5), true, 1},
      {Num(-2), true, 0},   {Str("abc"), true, 1}, {Str("7"), true, 0},
  };
  // IsTrue holds for a non-empty string, even '0', and for a non-zero number. Not then replaces
  // the value with 1 or 0 from its numeric reading, so Str('0') is true yet its Not is 1, and
  // 'abc', which reads as 0, also gives 1.
  for (Truth& t : truths) {
    EXPECT_EQ(t.value.IsTrue(), t.truth) << t.value.GetString();
    t.value.Not();
    EXPECT_EQ(t.value.GetNumber(), t.notValue);
  }
  CScriptValue a;
  a.AddSubscript(1);
  ASSERT_TRUE(a.CreateArray());
  // An array is false, does not equal even itself, and reads as empty text.
  EXPECT_FALSE(a.IsTrue());
  EXPECT_FALSE(a.IsEqual(a));
  EXPECT_STREQ(a.GetString(), "");
}

// CreateArray refuses an element count that is zero, negative, missing or too large, and the value
// is then left as the number 0. 4096*4096 = 16777216 elements is refused while 4095*4096 =
// 16773120 is made. 65536*65536*2 = 2^33 must be refused even though it is 0 modulo 2^32. Eight
// dimensions of size 1 are allowed.
TEST(ScriptValue, ArrayLimits) {
  struct Case {
    std::vector<int> sizes;
    bool made;
    bool tooLarge;
  } cases[] = {
      {{4096, 4096}, false, true},  // 16777216 elements
      {{65536, 65536, 2}, false, true},  // wraps to 0 in 32 bits
      {{2, 3, 0}, false, false},
      {{-1}, false, false},
      {{}, false, false},
      {{1, 1, 1, 1, 1, 1, 1, 1}, true, false},
      {{4095, 4096}, true, false},
  };
  for (const Case& c : cases) {
    CScriptValue v = Str("old");
    for (int s : c.sizes) ASSERT_TRUE(v.AddSubscript(s));
    // tooLarge starts as the opposite of the expected answer, so the check passes only if
    // CreateArray writes the flag on this call.
    bool tooLarge = !c.tooLarge;
    EXPECT_EQ(v.CreateArray(&tooLarge), c.made) << c.sizes.size();
    EXPECT_EQ(tooLarge, c.tooLarge) << c.sizes.size();
    if (!c.made) {
      EXPECT_TRUE(v.IsNumber());
      EXPECT_EQ(v.GetNumber(), 0);
    }
  }
  CScriptValue v;
  // At most eight subscripts are accepted, and AddSubscript reports the ninth as refused.
  for (int i = 0; i < 8; ++i) EXPECT_TRUE(v.AddSubscript(1));
  EXPECT_FALSE(v.AddSubscript(1));  // a ninth subscript
}

// GetDimension(0) gives the number of dimensions, GetDimension(i) gives the size of dimension i,
// and an index past the last dimension gives 0. Elements are laid out row by row, so [1][2] in a
// 3x4 array is 1*4+2 = 6 and [2][3] is 11. An index out of range, a negative index, or the wrong
// number of subscripts gives -1, and GetElement then returns null.
TEST(ScriptValue, ElementsDimensionsAndReDimCopies) {
  CScriptValue a;
  a.AddSubscript(3);
  a.AddSubscript(4);
  ASSERT_TRUE(a.CreateArray());
  EXPECT_EQ(a.GetDimension(0), 2);
  EXPECT_EQ(a.GetDimension(1), 3);
  EXPECT_EQ(a.GetDimension(2), 4);
  EXPECT_EQ(a.GetDimension(3), 0);
  struct Access {
    std::vector<int> at;
    int index;
  } accesses[] = {{{0, 0}, 0}, {{1, 2}, 6}, {{2, 3}, 11}, {{3, 0}, -1}, {{0, 4}, -1}, {{-1, 0}, -1}, {{1}, -1}, {{1, 1, 1}, -1}};
  for (const Access& x : accesses) {
    // Subscripts accumulate, so each access clears the previous ones first.
    a.ClearSubscripts();
    for (int s : x.at) a.AddSubscript(s);
    EXPECT_EQ(a.ElementIndex(), x.index);
    EXPECT_EQ(a.GetElement() != nullptr, x.index >= 0);
  }
  a.ClearSubscripts();
  a.AddSubscript(2);
  a.AddSubscript(1);
  EXPECT_EQ(a.GetElement()->GetNumber(), 0);  // made as the number 0 on first use
  a.GetElement()->SetString("two-one");
  // Holds the element through a shared pointer, so its identity and its text can still be checked
  // after the array is copied, moved and resized.
  std::shared_ptr<CScriptValue> bound = a.GetElementShared();

  // A copy written after it was made has elements of its own.
  CScriptValue copy(a);
  copy.ClearSubscripts();
  copy.AddSubscript(2);
  copy.AddSubscript(1);
  // Writing through the copy gives it elements of its own, so the element bound holds keeps
  // 'two-one'.
  copy.GetElement()->SetString("changed");
  EXPECT_STREQ(bound->GetString(), "two-one");

  // ReDim keeps the elements inside both shapes; its own elements keep their identity.
  CScriptValue grown = std::move(a);
  // Resizing to 5x2 and then to 6x2 keeps [2][1] inside both shapes, so GetElement must return the
  // very object bound points at.
  for (int first : {5, 6}) {
    grown.ClearSubscripts();
    grown.AddSubscript(first);
    grown.AddSubscript(2);
    // ResizeArray takes the new shape from the subscripts currently added.
    ASSERT_TRUE(grown.ResizeArray());
    grown.ClearSubscripts();
    grown.AddSubscript(2);
    grown.AddSubscript(1);
    EXPECT_EQ(grown.GetElement(), bound.get()) << first;
  }

  // ReDim of a copy keeps the elements' values and leaves the array it was copied from alone.
  CScriptValue shrunk(copy);
  shrunk.ClearSubscripts();
  shrunk.AddSubscript(3);
  shrunk.AddSubscript(2);
  // Shrinking copy's 3x4 shape to 3x2 still contains [2][1], so its value 'changed' must survive.
  ASSERT_TRUE(shrunk.ResizeArray());
  shrunk.ClearSubscripts();
  shrunk.AddSubscript(2);
  shrunk.AddSubscript(1);
  EXPECT_STREQ(shrunk.GetElement()->GetString(), "changed");
  shrunk.GetElement()->SetString("resized");
  // The array shrunk came from must keep 3x4 dimensions and its own element after shrunk was
  // resized and written.
  copy.ClearSubscripts();
  copy.AddSubscript(2);
  copy.AddSubscript(1);
  EXPECT_STREQ(copy.GetElement()->GetString(), "changed");
  EXPECT_EQ(copy.GetDimension(2), 4);
  // Different numbers of dimensions keep nothing.
  CScriptValue flat(copy);
  flat.ClearSubscripts();
  flat.AddSubscript(12);
  // One dimension of 12 after two dimensions keeps nothing, even though 12 equals 3x4, so index 9
  // starts as the number 0.
  ASSERT_TRUE(flat.ResizeArray());
  flat.ClearSubscripts();
  flat.AddSubscript(9);
  EXPECT_EQ(flat.GetElement()->GetNumber(), 0);

  // Assigning an element of an array to the array itself is safe.
  CScriptValue self;
  self.AddSubscript(2);
  ASSERT_TRUE(self.CreateArray());
  self.ClearSubscripts();
  self.AddSubscript(1);
  self.GetElement()->SetString("inner");
  // Copy reads from an element that belongs to self's own array, and the element's text must
  // survive the array being replaced by it.
  self.Copy(*self.GetElement());
  EXPECT_STREQ(self.GetString(), "inner");
}

// Capacity counts the terminating byte, so an empty string has 1. Growth sets capacity to twice
// the new length plus one: 1 character gives 3, 4 give 9, and the 10 of the doubled 'abcde' give
// 21. AssignText of shorter text keeps the 21-byte buffer, and Empty returns to 1.
TEST(ScriptString, GrowthAndEdits) {
  CScriptString s;
  EXPECT_EQ(s.GetCapacity(), 1);
  s.AppendChar('a');
  EXPECT_EQ(s.GetCapacity(), 3);
  s.AppendText("bcd");  // length 4 no longer fits in 3
  EXPECT_EQ(s.GetCapacity(), 9);
  s.AppendChar('e');
  EXPECT_EQ(s.GetCapacity(), 9);
  s.Append(s);
  EXPECT_STREQ(s.GetText(), "abcdeabcde");
  s.AssignText("xy");
  EXPECT_EQ(s.GetCapacity(), 21);  // assignment keeps a buffer that is large enough
  s.Empty();
  EXPECT_EQ(s.GetCapacity(), 1);

  struct Edit {
    int a, b;
    const char* erased;
    const char* truncated;
    const char* sub;
  } edits[] = {
      {1, 3, "adef", "a", "bc"}, {0, 6, "", "", "abcdef"}, {3, 3, "abcdef", "abc", ""},
      {-1, 2, "abcdef", "abcdef", ""}, {4, 7, "abcdef", "abcd", ""}, {6, 6, "abcdef", "abcdef", ""},
  };
  // Each edit starts from fresh strings. EraseRange(a,b) removes characters a to b-1, Truncate(a)
  // keeps the first a, and AssignSubstring copies a to b-1. A negative start or an end past the
  // length leaves the erase undone and the substring empty, and a negative Truncate keeps
  // everything.
  for (const Edit& e : edits) {
    CScriptString t("abcdef"), u("abcdef"), v;
    t.EraseRange(e.a, e.b);
    u.Truncate(e.a);
    v.AssignSubstring(CScriptString("abcdef"), e.a, e.b);
    EXPECT_STREQ(t.GetText(), e.erased) << e.a << "," << e.b;
    EXPECT_STREQ(u.GetText(), e.truncated) << e.a;
    EXPECT_STREQ(v.GetText(), e.sub) << e.a << "," << e.b;
  }
  CScriptString w("a b  \t ");
  // Positions count from 0; FindFirstOf returns the length, 7, when no character matches.
  EXPECT_EQ(w.FindLastNotOf(" \t"), 2);
  EXPECT_EQ(w.FindFirstOf("\t"), 5);
  EXPECT_EQ(w.FindFirstOf("z"), 7);
  w.TrimRight(" \t");
  EXPECT_STREQ(w.GetText(), "a b");
  CScriptString blanks("   ");
  // Trimming a string made only of trimmed characters leaves it empty.
  blanks.TrimRight(" ");
  EXPECT_STREQ(blanks.GetText(), "");
  // CharAt past the end gives empty text rather than failing.
  EXPECT_STREQ(CScriptString("abc").CharAt(5), "");
  CScriptString up("MiXed");
  up.MakeUpper();
  EXPECT_STREQ(up.GetText(), "MIXED");
  up.MakeLower();
  EXPECT_STREQ(up.GetText(), "mixed");
}

// FindOccurrence returns the start of the n-th match, counted from the front for positive n and
// from the back for negative n, and overlapping matches count. In 'aXaxaaxa', 'a' is at 0, 2, 4, 5
// and 7, so the 3rd is 4 and the 5th from the back is 0. A missing match gives the length, 8, for
// positive n and -1 for negative n. An empty pattern or n of 0 never matches.
TEST(ScriptString, FindOccurrence) {
  CScriptString s("aXaxaaxa");  // length 8
  struct Case {
    const char* text;
    bool caseSensitive;
    int n;
    int at;
  } cases[] = {
      {"a", true, 1, 0},  {"a", true, 3, 4},   {"a", true, 6, 8},   {"a", true, -1, 7},
      {"a", true, -5, 0}, {"a", true, -6, -1}, {"x", false, 2, 3},  {"x", true, 2, 6},
      {"aa", true, 1, 4}, {"axa", false, 2, 2},  // overlapping matches count
      {"axa", false, 3, 5}, {"", true, 1, 8},  {"", true, -1, -1},  {"a", true, 0, 8},
      {"aXaxaaxaa", true, 1, 8},
  };
  for (const Case& c : cases)
    EXPECT_EQ(s.FindOccurrence(c.text, c.caseSensitive, c.n), c.at) << c.text << " " << c.n;
}

// Out-of-range reads give a default instead of failing: an end token for indices 0 and -1 of an
// empty token list, 0 for a missing value or the top of an empty stack, and null as the head and
// BLOCK_IF as the top of an empty block stack.
TEST(ScriptContainers, EndTokensAndEmptyTops) {
  CTokenList tokens;
  EXPECT_EQ(tokens.GetAt(0).kind, TOK_END);
  EXPECT_EQ(tokens.GetAt(-1).kind, TOK_END);
  CValueList values;
  values.Add(Str("x"));
  EXPECT_STREQ(values.GetAt(0).GetString(), "x");
  EXPECT_EQ(values.GetAt(1).GetNumber(), 0);
  CValueStack stack;
  EXPECT_EQ(stack.Top().GetNumber(), 0);
  CIntStack ints;
  EXPECT_EQ(ints.Top(), 0);
  CBlockStack blocks;
  EXPECT_EQ(blocks.Head(), nullptr);
  EXPECT_EQ(blocks.Top().kind, BLOCK_IF);

  // A reference entry points at the caller's value; an ordinary entry owns a copy.
  CVariableTable table;
  auto outer = std::make_shared<CScriptValue>(Num(1));
  // SetReference stores the shared pointer itself, so assigning R through the table writes into
  // outer, while SetValue gives V its own copy, which keeps 1.
  table.SetReference("R", outer);
  table.SetValue("V", *outer);
  table.SetValue("R", Num(9));
  EXPECT_EQ(outer->GetNumber(), 9);
  EXPECT_EQ(table.Find("V")->GetNumber(), 1);
  EXPECT_EQ(table.Find("v"), nullptr);  // callers upper-case names
}

// The first Concat leaves s with a buffer that has room to spare, so the later 'd' could be
// written into the shared text in place. t must still read 'abc' with length 3, and u
// concatenating itself and v appending are checked the same way.
TEST(ScriptValue, CopiesOfAStringKeepTheirOwnText) {
  // Copies share a text; one of them appending leaves every other copy's text and length alone.
  CScriptValue s = Str("ab");
  s.Concat(Str("c"));  // a buffer with room
  CScriptValue t(s);
  s.Concat(Str("d"));
  EXPECT_STREQ(t.GetString(), "abc");
  EXPECT_EQ(t.GetStringLength(), 3);
  CScriptValue u(t), v(t);
  u.Concat(u);
  v.Concat(Str("e"));
  const char* texts[][2] = {{s.GetString(), "abcd"}, {t.GetString(), "abc"}, {u.GetString(), "abcabc"},
                            {v.GetString(), "abce"}};
  for (auto& text : texts) EXPECT_STREQ(text[0], text[1]);
  // A number's text is made when it is read. Concatenating a copy of 5 with the original must
  // leave the original reading '5', and the result reads back as the integer 55.
  CScriptValue five = Num(5);
  CScriptValue copy(five);
  EXPECT_STREQ(five.GetString(), "5");
  copy.Concat(five);
  EXPECT_STREQ(copy.GetString(), "55");
  EXPECT_STREQ(five.GetString(), "5");
  EXPECT_EQ(copy.GetInt(), 55);
}

TEST(ScriptString, EmptyStringsShareNoBufferThatTheyWrite) {
  // Empty strings cost no allocation; each still grows into a buffer of its own.
  CScriptString a, b(a), c(""), d(std::move(b));
  for (CScriptString* s : {&a, &b, &c, &d}) {
    EXPECT_STREQ(s->GetText(), "");
    // Only the moved-from b reports capacity 0; the others report the single byte of an empty
    // terminator.
    EXPECT_EQ(s->GetCapacity(), s == &b ? 0 : 1);
  }
  a.AppendChar('x');
  c.AssignText("yz");
  // GetBuffer(0) followed by SetLength(-1) on the moved-to empty string must leave it empty.
  d.GetBuffer(0);
  d.SetLength(-1);
  EXPECT_STREQ(a.GetText(), "x");
  EXPECT_STREQ(c.GetText(), "yz");
  EXPECT_STREQ(d.GetText(), "");
  CScriptString e;
  EXPECT_STREQ(e.GetText(), "");
  // Each edit on an already empty string must keep it empty.
  a.Empty();
  a.AssignText("");
  a.MakeUpper();
  a.TrimRight(" ");
  EXPECT_STREQ(a.GetText(), "");
  CScriptString f(a);
  // Assigning over a copy of an empty string gives f c's text.
  f = c;
  EXPECT_STREQ(f.GetText(), "yz");
  EXPECT_STREQ(CScriptString().GetText(), "");
}

// 40 names pass through both lookup paths, and after each insert every earlier name must still be
// found with its own value. Names are matched whole, so 'NAME', a prefix of every name, is never
// found.
TEST(VariableTable, ManyNamesAreFoundBeforeAndAfterTheTableGrowsAnIndex) {
  CVariableTable table;
  auto name = [](int i) { return "NAME" + std::to_string(i); };
  for (int i = 0; i < 40; ++i) {
    CScriptValue value;
    value.SetInt(i);
    table.SetValue(name(i).c_str(), value);
    // Every name so far, whether found by a scan or by the index.
    for (int j = 0; j <= i; ++j) {
      CScriptValue* found = table.Find(name(j).c_str());
      ASSERT_NE(found, nullptr) << i << " " << j;
      EXPECT_EQ(found->GetInt(), j);
    }
    EXPECT_EQ(table.Find("NAME"), nullptr);
  }
  CScriptValue seven;
  seven.SetInt(7);
  table.SetValue("NAME3", seven);  // an update adds no entry
  EXPECT_EQ(table.GetCount(), 40);
  auto target = std::make_shared<CScriptValue>(seven);
  // SetReference on an existing plain name turns it into a reference; on a new name it adds a
  // reference entry.
  table.SetReference("NAME30", target);
  table.SetReference("BYREF", target);
  EXPECT_TRUE(table.IsReference("NAME30"));
  EXPECT_TRUE(table.IsReference("BYREF"));
  EXPECT_FALSE(table.IsReference("NAME3"));
  // FindShared returns the very pointer that was given to SetReference.
  EXPECT_EQ(table.FindShared("BYREF"), target);
  EXPECT_EQ(table.Find("NAME3")->GetInt(), 7);
  // Clear removes every entry, and the table takes new names afterwards.
  table.Clear();
  EXPECT_EQ(table.Find("NAME3"), nullptr);
  EXPECT_EQ(table.Find("BYREF"), nullptr);
  table.SetValue("AGAIN", seven);
  EXPECT_EQ(table.Find("AGAIN")->GetInt(), 7);
}

// Each level moves the previous value into element 0 of a new two-element array, so the loop ends
// with a chain a million arrays deep, and releasing it must not need stack space for each level.
TEST(ScriptValue, AnArrayNestedAMillionDeepIsLetGoOfWithoutRunningOutOfStack) {
  // What `$a[0] = $a` in a long loop builds: each array holds the one before in its first element.
  CScriptValue nested;
  for (int level = 0; level < 1000000; ++level) {
    CScriptValue outer;
    outer.AddSubscript(2);
    ASSERT_TRUE(outer.CreateArray());
    outer.ClearSubscripts();
    outer.AddSubscript(0);
    *outer.GetElement() = std::move(nested);
    nested = std::move(outer);
  }
  // A copy shares the levels; letting go of one of the two frees nothing yet.
  CScriptValue copy = nested;
  // Reset of nested drops one owner only. copy still reads as an array, and its own Reset then
  // lets the whole chain go and leaves a number.
  nested.Reset();
  EXPECT_TRUE(copy.IsArray());
  copy.Reset();
  EXPECT_TRUE(copy.IsNumber());
}
