#pragma once

#include <cassert>
#include <cstdint>
#include <limits>
#include <new>
#include <stdexcept>
#include <vector>

namespace KVX
{
namespace KVX_Util
{

// Storage of KVX_SyncArray: the elements by value, in insertion order, in one growable block that
// is freed with the array.
template <typename T> class KVX_SyncArrayBase
{
  public:
    KVX_SyncArrayBase() = default;
    KVX_SyncArrayBase(const KVX_SyncArrayBase&) = default;
    KVX_SyncArrayBase& operator=(const KVX_SyncArrayBase&) = default;
    virtual ~KVX_SyncArrayBase() = default;

  protected:
    std::vector<T> m_elements;
};

// An ordered array of records by value. Despite the name it holds no lock: a page that lets a
// worker read its array must keep its own thread from changing the array meanwhile.
template <typename T> class KVX_SyncArray : public KVX_SyncArrayBase<T>
{
  public:
    KVX_SyncArray() = default;
    KVX_SyncArray(const KVX_SyncArray&) = default;
    KVX_SyncArray& operator=(const KVX_SyncArray&) = default;
    ~KVX_SyncArray() override { RemoveAll(); }

    // Element `index`; any index out of range, negative ones included, gives the first element.
    // The array must not be empty: callers check the count first.
    T& GetAt(std::int32_t index) { return this->m_elements[Clamp(index)]; }
    const T& GetAt(std::int32_t index) const { return this->m_elements[Clamp(index)]; }

    // Appends a copy; false, with the array unchanged, when the storage cannot grow.
    bool Add(const T& element)
    {
        if (this->m_elements.size() >= static_cast<std::size_t>(kMaxCount))
            return false;
        try {
            this->m_elements.push_back(element);
        } catch (const std::bad_alloc&) {
            return false;
        } catch (const std::length_error&) {
            return false;
        }
        return true;
    }

    std::int32_t GetCount() const { return static_cast<std::int32_t>(this->m_elements.size()); }

    // Destroys element `index` and closes the gap, order kept. False on an empty array and, so
    // that a stale index cannot corrupt memory, for an index that names no element.
    bool RemoveAt(std::int32_t index)
    {
        if (index < 0 || index >= GetCount())
            return false;
        this->m_elements.erase(this->m_elements.begin() + index);
        return true;
    }

    // Destroys every element and keeps the storage for the next ones.
    bool RemoveAll()
    {
        this->m_elements.clear();
        return true;
    }

    bool IsEmpty() const { return this->m_elements.empty(); }

  private:
    static constexpr std::int32_t kMaxCount = std::numeric_limits<std::int32_t>::max();

    std::size_t Clamp(std::int32_t index) const
    {
        assert(!this->m_elements.empty());
        const auto unsignedIndex = static_cast<std::uint32_t>(index);
        return unsignedIndex < this->m_elements.size() ? unsignedIndex : 0;
    }
};

} // namespace KVX_Util
} // namespace KVX
