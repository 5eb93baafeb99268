#pragma once
// TPodVector: a growable array of plain values (cells, null flags, characters) for results of any size.
// Its block comes from the heap and grows by realloc, or, for an array made mapped (Mapped, Zeros),
// is pages mapped for it alone: growing then remaps the pages instead of copying the values, pages
// never written take no memory, and freeing hands the pages back to the system at once.

#include <QtGlobal>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>
#include <type_traits>
#include <utility>

#ifdef Q_OS_LINUX
#include <sys/mman.h>
#include <unistd.h>
#endif

template <class T> class TPodVector {
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

public:
    using value_type = T;
    using iterator = T*;
    using const_iterator = const T*;

    TPodVector() = default;
    explicit TPodVector(size_t count, T value = T()) { assign(count, value); }
    TPodVector(const TPodVector& other) { assign(other.begin(), other.end()); }
    TPodVector(TPodVector&& other) noexcept { swap(other); }
    TPodVector& operator=(const TPodVector& other) {
        if (this != &other)
            assign(other.begin(), other.end());
        return *this;
    }
    TPodVector& operator=(TPodVector&& other) noexcept {
        TPodVector gone(std::move(other));
        swap(gone);
        return *this;
    }
    ~TPodVector() { release(); }

    void swap(TPodVector& other) noexcept {
        std::swap(FData, other.FData);
        std::swap(FSize, other.FSize);
        std::swap(FCapacity, other.FCapacity);
        std::swap(FMapped, other.FMapped);
        std::swap(FMapPages, other.FMapPages);
    }

    // An empty array of `capacity` values in mapped pages (on systems that map pages; else the heap).
    static TPodVector Mapped(size_t capacity) {
        TPodVector v;
        v.FMapPages = true;
        v.reserve(capacity);
        return v;
    }
    // `count` zeros in mapped pages that nothing has written: they take no memory until written.
    static TPodVector Zeros(size_t count) {
        TPodVector v = Mapped(count);
#ifdef Q_OS_LINUX
        v.FSize = count; // fresh pages read as zeros
#else
        v.resize(count);
#endif
        return v;
    }

    size_t size() const {
        return FSize;
    }
    size_t capacity() const {
        return FCapacity;
    }
    bool empty() const {
        return FSize == 0;
    }
    T* data() {
        return FData;
    }
    const T* data() const {
        return FData;
    }
    T* begin() {
        return FData;
    }
    T* end() {
        return FData + FSize;
    }
    const T* begin() const {
        return FData;
    }
    const T* end() const {
        return FData + FSize;
    }
    T& operator[](size_t i) {
        return FData[i];
    }
    const T& operator[](size_t i) const {
        return FData[i];
    }
    const T& at(size_t i) const {
        if (i >= FSize)
            throw std::out_of_range("TPodVector::at");
        return FData[i];
    }
    T& back() {
        return FData[FSize - 1];
    }

    void reserve(size_t count) {
        if (count > FCapacity)
            reallocate(count);
    }
    void push_back(T value) {
        if (FSize == FCapacity)
            reallocate(grown(FSize + 1));
        FData[FSize++] = value;
    }
    void resize(size_t count, T value = T()) {
        if (count > FCapacity)
            reallocate(grown(count));
        if (count > FSize)
            std::fill(FData + FSize, FData + count, value);
        FSize = count;
    }
    void clear() {
        FSize = 0;
    }
    void assign(size_t count, T value) {
        FSize = 0;
        resize(count, value);
    }
    // Values of another type convert one by one (bytes widen to characters).
    template <class U> void assign(const U* first, const U* last) {
        FSize = 0;
        append(first, last);
    }
    template <class U> void append(const U* first, const U* last) {
        const size_t count = size_t(last - first);
        if (FSize + count > FCapacity)
            reallocate(grown(FSize + count));
        if constexpr (std::is_same_v<U, T>) {
            if (count > 0)
                std::memcpy(FData + FSize, first, count * sizeof(T));
        } else {
            std::copy(first, last, FData + FSize);
        }
        FSize += count;
    }

    bool operator==(const TPodVector& other) const {
        return FSize == other.FSize &&
               (FSize == 0 || std::memcmp(FData, other.FData, FSize * sizeof(T)) == 0);
    }

private:
    size_t grown(size_t needed) const {
        return std::max({needed, FCapacity * 2, size_t(16)});
    }

    static size_t pageBytes(size_t bytes) {
#ifdef Q_OS_LINUX
        static const size_t page = size_t(sysconf(_SC_PAGESIZE));
        return (bytes + page - 1) / page * page;
#else
        return bytes;
#endif
    }

    void reallocate(size_t capacity) {
        if (capacity > size_t(-1) / sizeof(T))
            throw std::bad_alloc();
        size_t bytes = capacity * sizeof(T);
#ifdef Q_OS_LINUX
        if (FMapPages) {
            bytes = pageBytes(bytes);
            void* block =
                FMapped ? mremap(FData, FCapacity * sizeof(T), bytes, MREMAP_MAYMOVE)
                        : mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            if (block == MAP_FAILED)
                throw std::bad_alloc();
            FData = static_cast<T*>(block);
            FCapacity = bytes / sizeof(T);
            FMapped = true;
            return;
        }
#endif
        void* block = std::realloc(FData, bytes);
        if (!block)
            throw std::bad_alloc();
        FData = static_cast<T*>(block);
        FCapacity = capacity;
    }

    void release() {
#ifdef Q_OS_LINUX
        if (FMapped) {
            munmap(FData, FCapacity * sizeof(T));
            FMapped = false;
            FData = nullptr;
            return;
        }
#endif
        std::free(FData);
        FData = nullptr;
    }

    T* FData = nullptr;
    size_t FSize = 0;
    size_t FCapacity = 0;
    bool FMapped = false;   // FData is mapped pages
    bool FMapPages = false; // its block is to be mapped pages
};
