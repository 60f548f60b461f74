#include "core/file_batch.h"

#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <set>
#include <system_error>
#include <unordered_map>

#include "imaging/image_format.h"
#include "imaging/picture_hook.h"
#include "system/memory_status.h"
#include "system/thread_pool.h"

namespace qv {

namespace {

constexpr uint64_t kMaxMemoryBudget = uint64_t(192) << 20;

std::string Lowered(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return text;
}

} // namespace

FileBatchLimits DefaultFileBatchLimits(double framesPerPicture) {
    FileBatchLimits limits;
    limits.threads = ThreadBudget();
    limits.memoryBudget = kMaxMemoryBudget;
    MemoryStatus status;
    if (ReadMemoryStatus(status) && status.availablePhysical > 0)
        limits.memoryBudget = std::min(limits.memoryBudget, status.availablePhysical / 4);
    limits.framesPerPicture = framesPerPicture;
    limits.lookahead = std::max<size_t>(32, 4 * size_t(limits.threads));
    return limits;
}

double FramesPerPictureFor(int format) {
    // JPEG 2000 holds every sample as a 32-bit integer while it encodes: four frames and the
    // library's own buffers beside the picture.
    return format == FORMAT_J2K ? 8.0 : 1.5;
}

std::vector<long> EarlierSharers(const std::vector<std::vector<std::string>>& keys) {
    std::vector<long> after(keys.size(), -1);
    std::unordered_map<std::string, long> last;
    for (size_t i = 0; i < keys.size(); ++i) {
        for (const std::string& key : keys[i]) {
            const auto found = last.find(key);
            if (found != last.end()) after[i] = std::max(after[i], found->second);
        }
        for (const std::string& key : keys[i])
            last[key] = long(i);
    }
    return after;
}

std::vector<std::string> PathKeys(const std::string& path) {
    std::vector<std::string> keys;
    const size_t slash = path.rfind('/');
    std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (char* resolved = realpath(folder.c_str(), nullptr)) {
        folder = std::string(resolved) + "/";
        std::free(resolved);
    }
    keys.push_back("p:" + Lowered(folder + name));
    struct stat st;
    if (stat(path.c_str(), &st) == 0)
        keys.push_back("i:" + std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino));
    return keys;
}

// The pictures in work and their share of the budget. Pictures pass in file order: the lowest
// file waiting goes first, once what is in use leaves room for it (or nothing is in use). A file
// waiting here gives its thread's seat back to the thread budget, so that the pictures in work
// have its processor for their steps; it takes a seat again together with its share, so that no
// thread holds a share of memory while it waits for a seat.
struct FileBatch::Gate {
    std::mutex mutex;
    std::condition_variable changed;
    uint64_t budget = 0;
    double frames = 1;
    uint64_t inUse = 0;
    std::set<size_t> waiting;
    size_t giveUpFrom = SIZE_MAX;

    // Waits for room for a picture of file `file` and takes it (`held`); false, holding nothing,
    // when the file is given up before its picture finds room. While it waits, the file's thread
    // lends its seat of the thread budget to the steps of other files.
    bool Acquire(size_t file, int64_t width, int64_t height, BudgetSeat& seat, uint64_t& held) {
        const double bytes = double(width) * double(height) * 3.0 * frames;
        const uint64_t cost = bytes >= double(UINT64_MAX / 2) ? UINT64_MAX / 2 : uint64_t(bytes);
        std::unique_lock<std::mutex> lock(mutex);
        if (file >= giveUpFrom) return false;
        waiting.insert(file);
        const auto givenUp = [&] { return file >= giveUpFrom; };
        const auto fits = [&] { return *waiting.begin() == file && (inUse == 0 || inUse + cost <= budget); };
        if (!fits()) {
            seat.Leave(); // kept when the picture is made inside a step of this thread's own
            for (;;) {
                changed.wait(lock, [&] { return givenUp() || fits(); });
                if (givenUp() || seat.TryRetake()) break;
                lock.unlock();
                BudgetSeat::WaitForFreeSeat();
                lock.lock();
            }
        }
        waiting.erase(file);
        changed.notify_all(); // the next one may fit beside it, or be the first now
        if (file >= giveUpFrom) return false;
        inUse += cost;
        held = cost;
        return true;
    }

    void GiveUpFrom(size_t first) {
        std::lock_guard<std::mutex> lock(mutex);
        giveUpFrom = std::min(giveUpFrom, first);
        changed.notify_all();
    }

    bool GivenUp(size_t file) {
        std::lock_guard<std::mutex> lock(mutex);
        return file >= giveUpFrom;
    }

    void Free(uint64_t cost) {
        std::lock_guard<std::mutex> lock(mutex);
        inUse -= cost;
        changed.notify_all();
    }
};

namespace {

// One file's place at the gate: only its first picture waits and counts.
struct Ticket {
    FileBatch::Gate* gate = nullptr;
    BudgetSeat* seat = nullptr;
    size_t file = 0;
    bool asked = false;
    bool refused = false;
    uint64_t held = 0;
};

thread_local Ticket* t_ticket = nullptr;

void ReturnShare(Ticket& ticket) {
    if (ticket.held) ticket.gate->Free(ticket.held);
    ticket.held = 0;
    ticket.asked = true; // a later picture of the file counts no more
}

bool OnPicture(void* context, int64_t width, int64_t height) {
    auto* ticket = static_cast<Ticket*>(context);
    if (ticket->asked) return !ticket->refused;
    ticket->asked = true;
    ticket->refused = !ticket->gate->Acquire(ticket->file, width, height, *ticket->seat, ticket->held);
    return !ticket->refused;
}

} // namespace

FileBatch::FileBatch(std::vector<long> after, FileBatchLimits limits, std::function<void(size_t)> work,
                     ReleasedBy releasedBy)
    : m_after(std::move(after)), m_limits(limits), m_work(std::move(work)), m_releasedBy(releasedBy),
      m_gate(std::make_unique<Gate>()), m_done(m_after.size(), 0), m_released(m_after.size(), 0) {
    if (m_limits.lookahead == 0) m_limits.lookahead = 1;
    m_gate->budget = m_limits.memoryBudget;
    m_gate->frames = m_limits.framesPerPicture;
    const size_t workers = std::min<size_t>(m_limits.threads, m_after.size());
    if (workers <= 1) return;
    for (size_t w = 0; w < workers; ++w) {
        try {
            m_workers.emplace_back([this] { Work(); });
        } catch (const std::system_error&) {
            break; // fewer workers; with none, WaitDone runs the files itself
        }
    }
}

FileBatch::~FileBatch() {
    Stop();
    for (std::thread& worker : m_workers)
        worker.join();
}

bool FileBatch::MayStart(size_t i) const {
    const long before = m_after[i];
    return (before < 0 || m_released[size_t(before)]) && i < m_releasedUpTo + m_limits.lookahead;
}

void FileBatch::Work() {
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        if (m_stopped || m_next >= m_after.size() || m_next >= m_giveUpFrom) return;
        const size_t i = m_next++;
        m_changed.wait(lock, [&] { return m_stopped || i >= m_giveUpFrom || MayStart(i); });
        if (m_stopped || i >= m_giveUpFrom) return;
        lock.unlock();
        {
            // The file's thread is one of the thread budget's while it works: the steps inside
            // its work share what the other files leave.
            BudgetSeat seat;
            Ticket ticket;
            ticket.gate = m_gate.get();
            ticket.seat = &seat;
            ticket.file = i;
            SetPictureHook(OnPicture, &ticket);
            t_ticket = &ticket;
            m_work(i);
            t_ticket = nullptr;
            SetPictureHook(nullptr, nullptr);
            ReturnShare(ticket);
        }
        lock.lock();
        m_done[i] = 1;
        if (m_releasedBy == ReleasedBy::Return) MarkReleased(i);
        m_changed.notify_all();
    }
}

void FileBatch::WaitDone(size_t i) {
    if (m_workers.empty()) {
        m_work(i);
        std::lock_guard<std::mutex> lock(m_mutex);
        m_done[i] = 1;
        if (m_releasedBy == ReleasedBy::Return) MarkReleased(i);
        return;
    }
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait(lock, [&] { return m_done[i] != 0; });
}

void FileBatch::MarkReleased(size_t i) {
    m_released[i] = 1;
    while (m_releasedUpTo < m_released.size() && m_released[m_releasedUpTo])
        ++m_releasedUpTo;
}

void FileBatch::Release(size_t i) {
    std::lock_guard<std::mutex> lock(m_mutex);
    MarkReleased(i);
    m_changed.notify_all();
}

void FileBatch::WaitReleased(long i) {
    if (i < 0) return;
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait(lock, [&] { return m_released[size_t(i)] != 0; });
}

void FileBatch::PicturesDone() {
    if (t_ticket) ReturnShare(*t_ticket);
}

bool FileBatch::GivenUp() {
    return t_ticket && t_ticket->gate->GivenUp(t_ticket->file);
}

void FileBatch::GiveUpFrom(size_t first) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_giveUpFrom = std::min(m_giveUpFrom, first);
        m_changed.notify_all();
    }
    m_gate->GiveUpFrom(first);
}

void FileBatch::Stop() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopped = true;
        m_changed.notify_all();
    }
    m_gate->GiveUpFrom(0);
}

} // namespace qv
