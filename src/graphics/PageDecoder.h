// The decoding of texture pages beside the making of their textures: PNG
// pages are decoded on worker threads, in page order, while the main thread,
// which alone makes graphics calls, takes each decoded page as it comes. A
// page's buffer is reused by the page as many places after it as there are
// workers, so only that many decoded pages are held at once, and their
// memory is faulted in once.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "graphics/ImageDecode.h"

struct PageImage
{
    const uint8_t* data = nullptr;
    size_t size = 0;
};

// Decodes a PNG page: into `slot` and answers it, or answers pixels it keeps
// elsewhere that stay valid while the process runs. Workers call it at once.
using PageDecodeFunction = const PngPixels* (*)(const PageImage& page, PngPixels* slot);

// What decodes pages from now on (null: PNG_Decode into the slot). A process
// that starts the same game many times, as the game's tests do, puts a memo
// of decoded pages here.
void PageDecoder_SetDecodeFunction(PageDecodeFunction decode);

class PageDecoder
{
  public:
    // Starts decoding the PNG pages of `pages` on `workers` threads (at least one).
    PageDecoder(std::vector<PageImage> pages, size_t workers);
    ~PageDecoder();
    PageDecoder(const PageDecoder&) = delete;
    PageDecoder& operator=(const PageDecoder&) = delete;

    // Waits for page i, the next in order after the last taken, and answers
    // its pixels (of width 0 when it failed to decode); null for a page that
    // is not a PNG. Valid until the next call.
    const PngPixels* Take(size_t i);

    // Threads worth starting for `pages` pages: the cores this process may
    // run on, within a few, since each holds a decoded page.
    static size_t WorkersFor(size_t pages);

  private:
    enum class State : uint8_t
    {
        Waiting,
        Decoded,
        NotPng,
    };
    void Work();
    PngPixels& SlotOf(size_t page) { return slots_[page % slots_.size()]; }

    std::vector<PageImage> pages_;
    std::vector<PngPixels> slots_;
    std::vector<State> states_;
    std::vector<const PngPixels*> decoded_;
    std::mutex mutex_; // guards everything below and the states
    std::condition_variable changed_;
    size_t next_ = 0;  // the next page a worker takes
    size_t taken_ = 0; // pages the main thread has taken; their slots are free
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};
