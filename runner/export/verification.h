// The check of every export: each revision of each RCS file, on its trunk
// and its branches, as `co -p -ko` gives it (keywords as stored, which is
// what cvs-fast-export carries), against the blob of that file in the
// commit that carries the revision, read with one `git cat-file --batch`
// per thread; and each such commit's author and date against the
// revisions': the author map's identity of their login, the date of the
// latest of them. co runs on as many threads as there are cores, each run
// over many files of one revision number. Nothing is sampled.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "runner/export/conversion.h"
#include "runner/export/rcs_history.h"

struct VerifiedFile {
    std::string path;      // in the repository (the working file's name)
    std::string argument;  // what co reads (a ",v" link)
    std::string shown;     // the name as messages show it
    const RcsHistory* history = nullptr;
};

struct VerificationResult {
    std::size_t files = 0, revisions = 0;
    std::vector<std::string> differences;  // one line each
};

// scratch: a directory of the exporter's own, where co checks revisions out.
VerificationResult Verify(const ExportTools& tools, const std::string& repository, const std::string& scratch,
                          const std::vector<VerifiedFile>& files, const Conversion& conversion,
                          const std::function<std::string(const std::string&)>& identityOf, unsigned threads,
                          const std::function<void(std::size_t done, std::size_t all)>& progress);

// Reads objects from a repository through one `git cat-file --batch -z`.
class ObjectReader {
public:
    ObjectReader(const ExportTools& tools, const std::string& repository);
    ~ObjectReader();
    ObjectReader(const ObjectReader&) = delete;
    ObjectReader& operator=(const ObjectReader&) = delete;
    // The object ("<commit>:<path>", a commit's id); false when it is missing
    // or the reader failed (*error says which).
    bool read(const std::string& object, std::string* type, std::string* content, std::string* error);
    // Many at once: the requests go out together and the answers are read
    // after, so that a busy machine costs one wait for them all. Each
    // answer as read() gives it.
    struct Answer {
        bool found = false;
        std::string type, content, error;
    };
    std::vector<Answer> readAll(const std::vector<std::string>& objects);

private:
    bool send(const std::string& object, std::string* error);
    bool receive(std::string* type, std::string* content, std::string* error);
    bool fill();
    bool readLine(std::string* line);
    bool readBytes(std::size_t count, std::string* bytes);
    int pid_ = -1, in_ = -1, out_ = -1;
    std::string buffer_;
    std::size_t at_ = 0;
    std::string startError_;
};
