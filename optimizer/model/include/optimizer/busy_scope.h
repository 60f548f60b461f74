#pragma once

namespace qv {

// A long step (open, optimize, resize, save) from here to the end of the scope: `sink` hears
// Busy(true) at its start and Busy(false) at its end, however the step ends. Steps nest.
template <typename Sink> class BusyScope {
public:
    explicit BusyScope(Sink& sink) : m_sink(sink) { m_sink.Busy(true); }
    ~BusyScope() { m_sink.Busy(false); }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    Sink& m_sink;
};

} // namespace qv
