#include "platform/core/HugePages.h"

#include <cstdint>
#include <fstream>
#include <string>
#include <sys/mman.h>

namespace tarnwick::platform {
namespace {

constexpr std::size_t hugePage = std::size_t(2) << 20;

std::size_t roundedUp(std::size_t bytes)
{
    return (bytes + hugePage - 1) & ~(hugePage - 1);
}

// "always [madvise] never": huge pages come for the asking unless the brackets are on "never".
bool offered()
{
    static const bool offered = [] {
        std::ifstream setting("/sys/kernel/mm/transparent_hugepage/enabled");
        std::string line;
        return std::getline(setting, line) && line.find("[never]") == std::string::npos &&
               (line.find("[always]") != std::string::npos || line.find("[madvise]") != std::string::npos);
    }();
    return offered;
}

} // namespace

void* allocateHugePageBlock(std::size_t bytes)
{
    if (bytes < hugePage || !offered())
        return nullptr;
    const std::size_t length = roundedUp(bytes);
    // Mapped a huge page longer, then trimmed to an aligned start.
    void* mapped = ::mmap(nullptr, length + hugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        return nullptr;
    const auto start = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t aligned = (start + hugePage - 1) & ~std::uintptr_t(hugePage - 1);
    if (aligned > start)
        ::munmap(mapped, aligned - start);
    if (const std::uintptr_t tail = start + length + hugePage - (aligned + length); tail > 0)
        ::munmap(reinterpret_cast<void*>(aligned + length), tail);
    void* block = reinterpret_cast<void*>(aligned);
    if (::madvise(block, length, MADV_HUGEPAGE) != 0) {
        ::munmap(block, length);
        return nullptr;
    }
    return block;
}

void freeHugePageBlock(void* block, std::size_t bytes)
{
    if (block)
        ::munmap(block, roundedUp(bytes));
}

} // namespace tarnwick::platform
