#pragma once
// The backend signs the tokens the room server verifies; both use the common code.
#include "common/RealtimeToken.h"

namespace vantor::backend {

using common::RealtimeClaims;
using common::SignRealtimeToken;
using common::VerifyRealtimeToken;

}  // namespace vantor::backend
