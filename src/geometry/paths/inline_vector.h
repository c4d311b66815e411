// CZM_InlineVector: a vector of plain values whose first N elements live inside the vector
// itself. A path list holds one path far more often than several, and every move, repaint and hit
// test walks the lists of thousands of objects: with its path pointer kept in the list, such a walk
// reads no separate heap block per object. Past N elements the values move to the heap and grow
// as a std::vector's do.
//
// Only for trivially copyable values (pointers, numbers): elements are copied bitwise and never
// destroyed one by one. Iterators are raw pointers, valid until the next insertion or erasure.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>

template <typename T, std::size_t N> class CZM_InlineVector {
    static_assert(std::is_trivially_copyable_v<T>, "elements are copied bitwise");
    static_assert(N > 0);

public:
    using value_type = T;
    using size_type = std::size_t;
    using iterator = T*;
    using const_iterator = const T*;

    CZM_InlineVector() = default;
    // The lists that hold one are neither copied nor moved; a copy goes through begin and end.
    CZM_InlineVector(const CZM_InlineVector&) = delete;
    CZM_InlineVector& operator=(const CZM_InlineVector&) = delete;

    T* data() { return heap_ ? heap_.get() : inline_; }
    const T* data() const { return heap_ ? heap_.get() : inline_; }
    iterator begin() { return data(); }
    iterator end() { return data() + size_; }
    const_iterator begin() const { return data(); }
    const_iterator end() const { return data() + size_; }
    size_type size() const { return size_; }
    size_type capacity() const { return capacity_; }
    bool empty() const { return size_ == 0; }
    T& operator[](size_type index) { return data()[index]; }
    const T& operator[](size_type index) const { return data()[index]; }
    T& front() { return data()[0]; }
    const T& front() const { return data()[0]; }
    T& back() { return data()[size_ - 1]; }
    const T& back() const { return data()[size_ - 1]; }

    void push_back(const T& value)
    {
        if (size_ == capacity_)
            Grow();
        data()[size_++] = value;
    }
    /// Removes the element at `position`; returns the position of the element that followed it.
    iterator erase(const_iterator position) { return erase(position, position + 1); }
    /// Removes [first, last); returns the position of the element that followed them.
    iterator erase(const_iterator first, const_iterator last)
    {
        T* const at = begin() + (first - begin());
        T* const tail = begin() + (last - begin());
        std::copy(tail, end(), at);
        size_ -= static_cast<std::uint32_t>(tail - at);
        return at;
    }
    /// Empties the vector; the storage stays for the next elements.
    void clear() { size_ = 0; }

    /// Removes every element the predicate accepts, keeping the others' order; returns how many.
    template <typename Predicate> friend size_type erase_if(CZM_InlineVector& vector, Predicate predicate)
    {
        T* const kept = std::remove_if(vector.begin(), vector.end(), predicate);
        const auto removed = static_cast<size_type>(vector.end() - kept);
        vector.erase(kept, vector.end());
        return removed;
    }

private:
    void Grow()
    {
        const std::uint32_t bigger = capacity_ * 2;
        auto storage = std::make_unique_for_overwrite<T[]>(bigger);
        std::copy(begin(), end(), storage.get());
        heap_ = std::move(storage);
        capacity_ = bigger;
    }

    std::unique_ptr<T[]> heap_;  // null while the elements fit inline_
    std::uint32_t size_ = 0;
    std::uint32_t capacity_ = N;
    T inline_[N] {};
};
