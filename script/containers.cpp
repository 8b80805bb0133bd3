// The engine's containers: shared end tokens, empty tops and variable tables.
#include "script/containers.h"

#include <type_traits>

#include <cstring>

// A view of a view points at the root list and adds the offsets. For example, view 2..6 of a root,
// then view 1..3 of that view, gives owner = root, offset 3, count 2. When last <= first the view
// is empty. first_ points into the owner's vector, so an Add on the owner would leave it dangling.
CTokenList::CTokenList(const CTokenList& source, int first, int last, int endColumn) {
  owner_ = source.owner_ ? source.owner_ : &source;
  offset_ = (source.owner_ ? source.offset_ : 0) + first;
  count_ = last > first ? last - first : 0;
  first_ = owner_->tokens_.data() + offset_;
  viewEnd_.kind = TOK_END;
  viewEnd_.column = endColumn;
}

// A view asks its owner at the shifted index and maps the answer back. With offset 3 and count 2,
// i = 0 asks the owner about index 3; a match at 6 gives 6 - 3 = 3, which is not below 2, so the
// result is -1.
int CTokenList::MatchingParen(int i) const {
  if (owner_) {
    if (i < 0 || i >= count_) return -1;
    int match = owner_->MatchingParen(offset_ + i);
    return match >= offset_ && match - offset_ < count_ ? match - offset_ : -1;
  }
  Match();
  // matches_ is shared by both bracket kinds. The kind check makes a "[" asked for here, or any
  // closing bracket, give -1.
  return i >= 0 && i < static_cast<int>(matches_.size()) && tokens_[i].kind == TOK_LEFTPAREN ? matches_[i] : -1;
}

int CTokenList::MatchingSubscript(int i) const {
  if (owner_) {
    if (i < 0 || i >= count_) return -1;
    int match = owner_->MatchingSubscript(offset_ + i);
    return match >= offset_ && match - offset_ < count_ ? match - offset_ : -1;
  }
  Match();
  return i >= 0 && i < static_cast<int>(matches_.size()) && tokens_[i].kind == TOK_LEFTSUBSCRIPT ? matches_[i] : -1;
}

// calls_ is a prefix count, so calls_[last] - calls_[first] counts the calls in first .. last-1.
// For tokens F ( $x ), calls_ is 0,1,1,1,1: HasCall(0,4) gives 1 and HasCall(1,4) gives 0.
bool CTokenList::HasCall(int first, int last) const {
  if (owner_) {
    first = first < 0 ? 0 : first;
    last = last > count_ ? count_ : last;
    return first < last && owner_->HasCall(offset_ + first, offset_ + last);
  }
  Match();
  const int size = static_cast<int>(tokens_.size());
  first = first < 0 ? 0 : first;
  last = last > size ? size : last;
  return first < last && calls_[last] - calls_[first] > 0;
}

// Lazy and cached until the next Add or Clear. Each kind has its own stack, so "(" never pairs
// with "]". Unmatched closers are ignored, and unclosed openers keep -1. After the first end
// token, calls are still counted but brackets are no longer paired.
void CTokenList::Match() const {
  if (matched_) return;
  // One pass over the line pairs every bracket, so calls and subscripts nested to any depth find
  // their closing bracket, and whether they hold a call, in constant time.
  matches_.assign(tokens_.size(), -1);
  calls_.assign(tokens_.size() + 1, 0);
  std::vector<int> parens, subscripts;
  bool ended = false;  // brackets are paired up to the line's end
  for (size_t n = 0; n < tokens_.size(); ++n) {
    const int kind = tokens_[n].kind;
    calls_[n + 1] = calls_[n] + (kind == TOK_USERFUNCTION || kind == TOK_BUILTIN ? 1 : 0);
    ended = ended || kind == TOK_END;
    if (ended) continue;
    std::vector<int>* open = kind == TOK_LEFTPAREN || kind == TOK_RIGHTPAREN ? &parens
                             : kind == TOK_LEFTSUBSCRIPT || kind == TOK_RIGHTSUBSCRIPT ? &subscripts
                                                                                       : nullptr;
    if (!open) continue;
    if (kind == TOK_LEFTPAREN || kind == TOK_LEFTSUBSCRIPT) {
      open->push_back(static_cast<int>(n));
    } else if (!open->empty()) {
      matches_[open->back()] = static_cast<int>(n);
      open->pop_back();
    }
  }
  matched_ = true;
}

// push_back may reallocate, so first_ is taken again and the pairing is marked stale.
void CTokenList::Add(const CScriptToken& token) {
  tokens_.push_back(token);
  first_ = tokens_.data();
  count_ = static_cast<int>(tokens_.size());
  matched_ = false;
}

void CTokenList::Add(CScriptToken&& token) {
  tokens_.push_back(std::move(token));
  first_ = tokens_.data();
  count_ = static_cast<int>(tokens_.size());
  matched_ = false;
}

void CTokenList::AddEnd(int column) {
  CScriptToken token;
  token.kind = TOK_END;
  token.column = column;
  Add(std::move(token));
}

// Also drops any view state, so the list holds its own tokens again.
void CTokenList::Clear() {
  tokens_.clear();
  matched_ = false;
  owner_ = nullptr;
  count_ = offset_ = 0;
  first_ = nullptr;
  viewEnd_.column = 0;
}

// Past the end, the same static default value is returned to every caller.
const CScriptValue& CValueList::GetAt(int i) const {
  static const CScriptValue zero;
  if (i >= 0 && i < GetCount()) return values_[i];
  return zero;
}

CScriptValue& CValueList::Add(const CScriptValue& value) {
  values_.push_back(value);
  return values_.back();
}

CScriptValue& CValueList::Add(CScriptValue&& value) {
  values_.push_back(std::move(value));
  return values_.back();
}

// On an empty stack, a member placeholder is reset and returned, so writes to it change no stacked
// value.
CScriptValue& CValueStack::Top() {
  if (values_.empty()) {
    empty_.Reset();
    return empty_;
  }
  return values_.back();
}

// As with CValueStack::Top, the placeholder is reset to a default record on each empty call.
CBlockRecord& CBlockStack::Top() {
  if (records_.empty()) {
    empty_ = CBlockRecord();
    return empty_;
  }
  return records_.back();
}

// Below kScanLimit (16) entries no index exists and names are compared one by one. From then on
// the hash index answers.
const CVariableTable::Entry* CVariableTable::FindEntry(const char* name) const {
  if (index_.empty()) {
    for (const Entry& e : entries_)
      if (strcmp(e.name.GetText(), name) == 0) return &e;
    return nullptr;
  }
  auto found = index_.find(std::string_view(name));
  return found == index_.end() ? nullptr : &entries_[found->second];
}

// The static_assert requires vector growth to move entries rather than copy them, so the
// string_view keys keep pointing at live name buffers.
CVariableTable::Entry& CVariableTable::AddEntry(const char* name) {
  static_assert(std::is_nothrow_move_constructible_v<Entry>, "moved entries must keep their name buffers");
  Entry entry;
  entry.name.AssignText(name);
  entries_.push_back(std::move(entry));
  // A few names are found faster by a scan; past that, by a hash of the names. The keys view
  // the entries' own names, whose buffers stay put when the entries move.
  if (entries_.size() == kScanLimit) {
    // Reaching 16 entries indexes all of them at once. Each later entry is added singly below.
    for (size_t i = 0; i < entries_.size(); ++i) index_.emplace(entries_[i].name.GetText(), i);
  } else if (entries_.size() > kScanLimit) {
    index_.emplace(entries_.back().name.GetText(), entries_.size() - 1);
  }
  return entries_.back();
}

// An existing entry's shared value is overwritten in place, so every reference holding it sees the
// change. A new name gets its own copy.
void CVariableTable::SetValue(const char* name, const CScriptValue& value) {
  if (const Entry* e = FindEntry(name)) {
    e->value->Copy(value);
    return;
  }
  AddEntry(name).value = std::make_shared<CScriptValue>(value);
}

// The entry's pointer is replaced, so it stops sharing its previous value. FindEntry returns
// const, hence the const_cast on this non-const table.
void CVariableTable::SetReference(const char* name, std::shared_ptr<CScriptValue> value) {
  Entry* e = const_cast<Entry*>(FindEntry(name));
  if (!e) e = &AddEntry(name);
  e->reference = true;
  e->value = std::move(value);
}

CScriptValue* CVariableTable::Find(const char* name) const {
  const Entry* e = FindEntry(name);
  return e ? e->value.get() : nullptr;
}

// Returns the owning pointer, so a caller can keep the value alive while script code runs.
std::shared_ptr<CScriptValue> CVariableTable::FindShared(const char* name) const {
  const Entry* e = FindEntry(name);
  return e ? e->value : nullptr;
}

bool CVariableTable::IsReference(const char* name) const {
  const Entry* e = FindEntry(name);
  return e && e->reference;
}
