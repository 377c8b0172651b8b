#pragma once
// A list of objects (owned and freed by the list when it is created with ownership) that knows
// whether it is sorted, with a binary search over a sorted list.
#include <QList>
#include <algorithm>
#include <functional>

namespace ovobjectlist {
// Raises the error of a search on a list that was not sorted.
[[noreturn]] void ErroListaNaoOrdenada();
}  // namespace ovobjectlist

template <typename T>
class TOvObjectList {
 public:
  // Answers exactly -1, 0 or 1, as a comparison of item with element.
  using TComparacao = std::function<int(const T* item, const T* elemento)>;

  explicit TOvObjectList(bool ownsObjects = true) : ownsObjects_(ownsObjects) {}
  ~TOvObjectList() { Clear(); }
  TOvObjectList(const TOvObjectList&) = delete;
  TOvObjectList& operator=(const TOvObjectList&) = delete;

  // Appends and returns the index; the list is no longer taken as sorted.
  int Add(T* objeto) {
    itens_.append(objeto);
    sorted_ = false;
    return int(itens_.size()) - 1;
  }

  void Insert(int indice, T* objeto) {
    itens_.insert(indice, objeto);
    sorted_ = false;
  }

  void Sort(const TComparacao& comparacao) {
    std::stable_sort(itens_.begin(), itens_.end(),
                     [&](const T* a, const T* b) { return comparacao(a, b) < 0; });
    sorted_ = true;
  }

  // Binary search: the index of a match, else -1 (or, with nearest, the insertion index).
  // Raises when the list was not sorted by Sort.
  int FindObject(const T* item, const TComparacao& comparacao, bool nearest = false) const {
    if (!sorted_) ovobjectlist::ErroListaNaoOrdenada();
    int low = 0;
    int high = int(itens_.size()) - 1;
    while (low <= high) {
      const int middle = (low + high) / 2;
      switch (comparacao(item, itens_.at(middle))) {
        case -1:
          high = middle - 1;
          break;
        case 1:
          low = middle + 1;
          break;
        default:
          return middle;
      }
    }
    return nearest ? low : -1;
  }

  int Count() const { return int(itens_.size()); }
  T* Items(int indice) const { return itens_.at(indice); }
  T* operator[](int indice) const { return itens_.at(indice); }
  int IndexOf(const T* objeto) const { return int(itens_.indexOf(const_cast<T*>(objeto))); }
  bool Sorted() const { return sorted_; }
  bool OwnsObjects() const { return ownsObjects_; }

  // Removes (and frees, when owned) the object at the index; the order is kept.
  void Delete(int indice) {
    T* objeto = itens_.takeAt(indice);
    if (ownsObjects_) delete objeto;
  }
  // Removes the object at the index without freeing it and hands it to the caller.
  T* Extract(int indice) { return itens_.takeAt(indice); }

  void Clear() {
    if (ownsObjects_) qDeleteAll(itens_);
    itens_.clear();
  }

  auto begin() const { return itens_.cbegin(); }
  auto end() const { return itens_.cend(); }

 private:
  QList<T*> itens_;
  bool ownsObjects_ = true;
  bool sorted_ = false;
};
