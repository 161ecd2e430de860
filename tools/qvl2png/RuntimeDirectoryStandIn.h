#pragma once

#include <QTemporaryDir>
#include <optional>

namespace gravlok {

// Qt's start looks into the session's runtime directory (XDG_RUNTIME_DIR) for a sandbox's
// marker; without a session (cron, ssh, a build machine) it warns on the standard error and
// makes a runtime-USER directory in the temporary folder, left there for good. Where there is
// no session, this stands in an empty private directory of its own while it lives, and takes
// it away again with the variable.
class RuntimeDirectoryStandIn {
  public:
    RuntimeDirectoryStandIn();
    ~RuntimeDirectoryStandIn() { Remove(); }
    RuntimeDirectoryStandIn(const RuntimeDirectoryStandIn&) = delete;
    RuntimeDirectoryStandIn& operator=(const RuntimeDirectoryStandIn&) = delete;

    // Takes the stand-in away now, once Qt has started; a session's own directory stays.
    void Remove();

  private:
    std::optional<QTemporaryDir> directory_;
};

}  // namespace gravlok
