#pragma once

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "session/lyrane.h"
#include "session/runtime/model_lock.h"
#include "session/runtime/timer_queue.h"

namespace lr8::test {

// The two threads that take the model lock while the message thread works with
// it released: the clock moving the timer queue a millisecond at a time, and a
// MIDI input playing notes and mod wheel moves, each under the lock as the
// program does it. Stopped, after each has run at least once, by finish() or
// on destruction.
class ClockAndMidiThreads {
public:
    ClockAndMidiThreads(app::Lyrane& app, app::TimerQueue& queue)
        : clock_([this, &app, &queue] {
              while (!stop_) {
                  {
                      const std::lock_guard<app::ModelLock> held(app.lock);
                      queue.advance(1);
                  }
                  ++clockPasses;
                  std::this_thread::yield();
              }
          }),
          midi_([this, &app] {
              for (int k = 0; !stop_; ++k) {
                  const unsigned char pitch = static_cast<unsigned char>(48 + k % 24);
                  const unsigned char on[] = {0x90, pitch, 100};
                  const unsigned char wheel[] = {0xB0, 1, static_cast<unsigned char>(k % 128)};
                  const unsigned char off[] = {0x80, pitch, 0};
                  for (const unsigned char* message : {on, wheel, off}) {
                      const std::lock_guard<app::ModelLock> held(app.lock);
                      app.handleMidiMessage(message, 3);
                  }
                  ++midiNotes;
                  std::this_thread::yield();
              }
          }) {}

    ClockAndMidiThreads(const ClockAndMidiThreads&) = delete;
    ClockAndMidiThreads& operator=(const ClockAndMidiThreads&) = delete;
    ~ClockAndMidiThreads() { finish(); }

    // Waits (a generous minute at most: a loaded machine may starve a thread
    // for a while) until both threads have run, then stops and joins them.
    void finish() {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        while ((clockPasses == 0 || midiNotes == 0) && std::chrono::steady_clock::now() < limit)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        stop_ = true;
        if (clock_.joinable()) clock_.join();
        if (midi_.joinable()) midi_.join();
    }

    std::atomic<int> clockPasses{0};
    std::atomic<int> midiNotes{0};

private:
    std::atomic<bool> stop_{false};
    std::thread clock_;
    std::thread midi_;
};

}  // namespace lr8::test
