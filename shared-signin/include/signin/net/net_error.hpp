#pragma once

namespace signin {

// Why a service call failed.
enum class NetErrorKind {
  Refused = 0,      // the service answered 401 or 403
  Unavailable = 1,  // not sent, not answered, or another failure status
  BadReply = 2,     // unreadable reply or a missing field
};

}  // namespace signin
