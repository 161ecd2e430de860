#include "ErrorMessage.h"

namespace gravlok {

std::string ErrorText(const std::string& message) {
    // Bytes of a multi-byte UTF-8 character are all above ".", as is the character itself.
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') {
        return message + '.';
    }
    return message;
}

}  // namespace gravlok
