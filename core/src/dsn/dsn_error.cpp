/*
 * Turns a feed error into one line of text, using only the member its kind fills.
 */
#include "dsn/dsn_error.hpp"

namespace vantorel {

std::string DsnError::display() const {
    switch (kind) {
        case Kind::Http:
            return "HTTP request failed: " + http_error.display();
        case Kind::Parse:
            break;
    }
    return "Failed to parse DSN XML: " + text;
}

}  // namespace vantorel
