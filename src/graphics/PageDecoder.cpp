#include "graphics/PageDecoder.h"

#include <sched.h>

#include <algorithm>
#include <atomic>

namespace
{

constexpr size_t kMostWorkers = 4;

const PngPixels* DecodeIntoSlot(const PageImage& page, PngPixels* slot)
{
    PNG_Decode(page.data, page.size, slot);
    return slot;
}

std::atomic<PageDecodeFunction> g_DecodePage{DecodeIntoSlot};

size_t UsableCores()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0) return 1;
    return size_t(std::max(1, CPU_COUNT(&set)));
}

} // namespace

void PageDecoder_SetDecodeFunction(PageDecodeFunction decode)
{
    g_DecodePage = decode != nullptr ? decode : DecodeIntoSlot;
}

PageDecoder::PageDecoder(std::vector<PageImage> pages, size_t workers)
    : pages_(std::move(pages)), states_(pages_.size(), State::Waiting), decoded_(pages_.size())
{
    workers = std::max<size_t>(1, std::min(workers, pages_.size()));
    // A slot per worker: a worker done with its page may wait for the main
    // thread to finish with the page before, a copy far shorter than a
    // decode, and every slot more is a page's worth of memory at the
    // start-up's peak.
    slots_.resize(workers);
    for (size_t i = 0; i < workers; ++i)
        threads_.emplace_back(&PageDecoder::Work, this);
}

PageDecoder::~PageDecoder()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    for (std::thread& thread : threads_)
        thread.join();
}

size_t PageDecoder::WorkersFor(size_t pages)
{
    return std::min({pages, UsableCores(), kMostWorkers});
}

void PageDecoder::Work()
{
    for (;;)
    {
        size_t page = 0;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            changed_.wait(lock, [this]
                          { return stopping_ || next_ == pages_.size() || next_ < taken_ + slots_.size(); });
            if (stopping_ || next_ == pages_.size()) return;
            page = next_++;
        }
        const PageImage& image = pages_[page];
        const bool png = Image_Sniff(image.data, image.size) == ImageKind::Png;
        const PngPixels* pixels = png ? g_DecodePage.load()(image, &SlotOf(page)) : nullptr;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            states_[page] = png ? State::Decoded : State::NotPng;
            decoded_[page] = pixels;
        }
        changed_.notify_all();
    }
}

const PngPixels* PageDecoder::Take(size_t i)
{
    std::unique_lock<std::mutex> lock(mutex_);
    // The page before is made now: its slot may take a later page.
    taken_ = i;
    changed_.notify_all();
    changed_.wait(lock, [this, i] { return states_[i] != State::Waiting; });
    return decoded_[i];
}
