// Files whose bytes are not text: checked in with -kb, so that GNU RCS keeps
// them exactly (no keywords expanded, no line ends touched), and shown or
// compared by their size and equality instead of as text.
#pragma once

#include <cstddef>
#include <string>

// A file is taken for binary when a NUL byte is among its first bytes, this
// many: a CR LF text stays text, a UTF-16 text is binary.
constexpr std::size_t BinaryProbeBytes = 8192;

// True when the bytes hold a NUL within BinaryProbeBytes.
bool LooksBinary(const std::string& firstBytes);
// True when the file at the DOS path opens (a regular file only) and its
// first bytes look binary.
bool HoldsBinaryContent(const std::string& dosPath);

// True when the RCS file's header keeps its revisions as binary ("expand
// @b@;", what rcs -kb sets). defaultRevision, when given, receives the
// revision a check-out without -r gives.
bool IsBinaryRcsFile(const std::string& rcsPath, std::string* defaultRevision = nullptr);
