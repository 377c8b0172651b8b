#pragma once
// Owning list of the NF-e model: New/Add append an item with its defaults, Items reads by
// zero-based index, SetItem replaces (freeing the old item). Copies are deep.
#include <QtGlobal>
#include <memory>
#include <stdexcept>
#include <vector>

template <class T>
class TNFeColecao {
 public:
  TNFeColecao() = default;
  TNFeColecao(const TNFeColecao& o) { copiarDe(o); }
  TNFeColecao& operator=(const TNFeColecao& o) {
    if (this != &o) copiarDe(o);
    return *this;
  }
  TNFeColecao(TNFeColecao&&) noexcept = default;
  TNFeColecao& operator=(TNFeColecao&&) noexcept = default;

  T* New() {
    itens_.push_back(std::make_unique<T>());
    return itens_.back().get();
  }
  T* Add() { return New(); }
  int Count() const { return int(itens_.size()); }
  T* Items(int index) const { return GetItem(index); }
  T* operator[](int index) const { return GetItem(index); }
  T* GetItem(int index) const {
    if (index < 0 || index >= Count()) throw std::out_of_range("Índice da lista fora dos limites");
    return itens_[size_t(index)].get();
  }
  void SetItem(int index, const T& valor) { *GetItem(index) = valor; }
  void Delete(int index) {
    GetItem(index);
    itens_.erase(itens_.begin() + index);
  }
  void Clear() { itens_.clear(); }
  // Copy in the list's own way: clear, then append a copy of each source item.
  void Assign(const TNFeColecao& o) { *this = o; }

 private:
  void copiarDe(const TNFeColecao& o) {
    std::vector<std::unique_ptr<T>> novos;
    novos.reserve(o.itens_.size());
    for (const auto& it : o.itens_) novos.push_back(std::make_unique<T>(*it));
    itens_ = std::move(novos);
  }
  std::vector<std::unique_ptr<T>> itens_;
};
