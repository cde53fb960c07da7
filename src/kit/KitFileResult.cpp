/*
 * Builds failed results. Failed records the name and a reason that mentions the link target when
 * it differs, FailedWith takes the errno's text as the reason, and Unfinished also marks the
 * result unfinished.
 */
#include "kit/KitFileResult.h"

#include <cstring>

FileResult FileResult::Failed(const std::string& name, const std::string& reached, const std::string& why) {
    FileResult result;
    result.done_ = false;
    result.name_ = name;
    // For example, name "a", reached "b" and why "No such file" give: it links to "b", No such
    // file.
    result.reason_ = reached.empty() || reached == name ? why : "it links to \"" + reached + "\", " + why;
    return result;
}

FileResult FileResult::FailedWith(const std::string& name, const std::string& reached, int error) {
    return Failed(name, reached, std::strerror(error));
}

FileResult FileResult::Unfinished(const std::string& name, const std::string& reached,
                                  const std::string& why) {
    FileResult result = Failed(name, reached, why);
    result.unfinished_ = true;
    return result;
}
