// An annotation's pieces: the revisions that lead to the one annotated,
// blame's lines read back, and the lines as the report shows them, each
// with the revision, author and date that last changed it.
#pragma once

#include <string>
#include <vector>

#include "runner/export/rcs_history.h"

// One line of the revision annotated.
struct AnnotatedLine {
    std::string revision;
    std::string text;  // with its own line end ("\n" or "\r\n"), the last maybe none
};

// The revisions from the first to target, each followed by the one made
// from it (the trunk up to target, or up to where target's branch leaves
// it, then along that branch); empty when rlog did not list target.
std::vector<std::string> RevisionsLeadingTo(const std::vector<RcsRevision>& revisions, const std::string& target);

// A text's lines, each with its line end.
std::vector<std::string> TextLines(const std::string& text);

// blame's output read back: each line's revision and text. False when a
// line is not in blame's form ("1.4          (ann      04-Jan-27): text").
bool ReadBlameLines(const std::string& output, std::vector<AnnotatedLine>* lines);

// The report: "1.4  ann  2027-01-04  text" with the revisions and authors
// in columns as wide as the widest of each, the dates from rlog (UTC). A
// last line without a line end gets one.
std::string FormatAnnotation(const std::vector<AnnotatedLine>& lines, const std::vector<RcsRevision>& revisions);

// Whether any text holds a NUL byte: binary data, not lines.
bool HoldsBinary(const std::vector<AnnotatedLine>& lines);
