// The proof of each submission: the page that answered it, saved whole by the browser as one
// MHTML file, kept in the data folder's "answers" folder (the user's alone), and never with the
// item's password in it.
#pragma once

#include <cstddef>
#include <ctime>
#include <filesystem>
#include <string>
#include <string_view>

#include "base/result.h"

namespace pelterra::campaign {

inline constexpr char kAnswersFolderName[] = "answers";
// A saved page larger than this is not kept: the record says why instead.
inline constexpr std::size_t kLargestAnswer = 20 * 1024 * 1024;

// `mhtml` with the forms of `secret` that a page usually holds (as it is, percent-encoded as an
// address or a form holds it, written as HTML writes text and attributes) replaced in every
// header and every part that holds text (a page, a style sheet, a script), decoded as the part is
// encoded, which is encoded again as it was. The result is then read once more, each header and
// text with HTML's references and percent-encoding read, in UTF-8 and in the page's own character
// sets: when the secret is still there in any of these ways, or the file cannot be read as MHTML,
// an error in plain English words as the record keeps them. Such a page must not be kept.
Result<std::string> WithoutSecret(std::string_view mhtml, std::string_view secret);

// Keeps `mhtml`, the answer to a submission of `program` to `site` at `when`, in the answers
// folder of `data_folder` (made, the user's alone, when missing), under a new name of its own
// made of all three; never replaces a file. The file's path, or an error with the system's
// reason.
Result<std::filesystem::path> KeepAnswer(const std::filesystem::path& data_folder,
                                         std::string_view program, std::string_view site,
                                         std::time_t when, std::string_view mhtml);

// Whether `address` is that of a file in the answers folder of `data_folder`: a kept answer,
// which is shown as it was and never filled.
bool IsKeptAnswer(const std::filesystem::path& data_folder, std::string_view address);

}  // namespace pelterra::campaign
