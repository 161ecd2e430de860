#pragma once

#include <QEvent>
#include <QObject>
#include <optional>
#include <string>
#include <utility>

// The read of the map that follows every key, run once for the keys that were already waiting
// in the event queue together: a key held on a huge map queues a read for each repeat, and one
// read after the last of them shows the same grid as one after each. A key that does more than
// read takes the read waiting before its own step (TakeWaiting), so every read sees the
// selection its key left and its error comes before the next step. Reads of different maps are
// never merged, since a map read over another keeps the other's cells where it does not reach.
class KeyReload : public QObject {
    Q_OBJECT

  public:
    explicit KeyReload(QObject* parent) : QObject(parent) {}

    // Asks for `path` to be read once the events waiting now have been handled; a read asked
    // for the same path until then is the same read. A read waiting for another path is due at
    // once, before this one waits: the reads stay in the order the keys asked for them.
    void Request(const std::string& path);
    // Before a read that does not wait (a step button, the browser): a read waiting for the
    // same path is served by it and dropped; one for another path is due at once.
    void BeforeReading(const std::string& path);
    // The read waiting, for the caller to run now; it is no longer due later.
    std::optional<std::string> TakeWaiting() { return std::exchange(waiting_, std::nullopt); }

  signals:
    // Read the map at `path` now. Its handler's error shows in the box, once for all the keys
    // whose read it is.
    void Due(const std::string& path);

  protected:
    bool event(QEvent* event) override;

  private:
    static const QEvent::Type ReadType;

    std::optional<std::string> waiting_;
    bool posted_ = false;
};
