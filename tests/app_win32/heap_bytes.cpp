/*
 * Keeps a running total of the heap by adding each block's _msize in operator new and taking the
 * same measure off in operator delete.
 */
#include "heap_bytes.h"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<long long> held{0};

}  // namespace

long long HeapBytes() {
  return held.load();
}

void* operator new(std::size_t size) {
  // malloc may answer null for zero bytes, which would throw here.
  void* block = std::malloc(size == 0 ? 1 : size);
  if (block == nullptr) throw std::bad_alloc();
  held += static_cast<long long>(_msize(block));
  return block;
}

void operator delete(void* block) noexcept {
  if (block == nullptr) return;
  held -= static_cast<long long>(_msize(block));
  std::free(block);
}

void operator delete(void* block, std::size_t /*size*/) noexcept {
  operator delete(block);
}
