#pragma once

#include <optional>
#include <string>

#include "shell/Session.h"

namespace tolvane {

// The Live Map fields of the map options dialogs, as text: the address to listen on, the two ports and the
// file received QSOs are appended to.
struct LiveMapOptionsText {
  std::string address, wsjtxPort, adifPort, appendFile;
  bool operator==(const LiveMapOptionsText&) const = default;
};

// What the fields show when the dialog opens: the [LiveMap] settings, the defaults where they are missing.
LiveMapOptionsText ShownLiveMapOptions(const Session& session);

// Apply: refuses an address that is not an IP address (nor "any"), the unspecified addresses written as
// numbers (0.0.0.0, ::), and a port that is neither a number up to 65535 nor
// "off" (the message to show; nothing is written then). Otherwise writes the fields that differ from what the
// dialog opened with (a file that never had them keeps it so) and, when one did, tells the live map.
std::optional<std::string> ApplyLiveMapOptions(Session& session, const LiveMapOptionsText& opened,
                                               const LiveMapOptionsText& now);

}  // namespace tolvane
