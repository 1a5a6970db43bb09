#pragma once

namespace KVX::KVX_Control
{

// A progress cell of a list row. The list keeps an array of them for its rows and empties it when
// it goes away; nothing adds one yet.
class CProgressEntry
{
  public:
    CProgressEntry() = default;
    CProgressEntry(const CProgressEntry&) = default;
    CProgressEntry& operator=(const CProgressEntry&) = default;
    virtual ~CProgressEntry() = default;

    int nItem = -1; // the row the cell belongs to
};

} // namespace KVX::KVX_Control
