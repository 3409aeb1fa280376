#pragma once
// The services share one Result type; the backend names it as its own.
#include "common/Result.h"

namespace vantor::backend {

using common::Done;
using common::Error;
using common::ErrorKind;
using common::Ok;
using common::Result;
using common::Status;

}  // namespace vantor::backend
