#pragma once
// The crypto primitives live with the room server's in the services' common library.
#include "common/Crypto.h"

namespace vantor::backend {

using common::Base64UrlDecode;
using common::Base64UrlEncode;
using common::ConstantTimeEqual;
using common::FromHex;
using common::HmacSha256;
using common::RandomBytes;
using common::RandomU64;
using common::Sha256;
using common::Sha256Digest;
using common::ToHex;

}  // namespace vantor::backend
