#include "runner/export/verification.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>

#include "runner/export/processes.h"

namespace {

// "author Name <address> 1577872820 +0000": the identity and the time.
bool PersonLine(const std::string& commit, const char* field, std::string* identity, long long* time) {
    const std::string key = std::string(field) + " ";
    std::size_t at = 0;
    for (;;) {
        const std::size_t end = commit.find('\n', at);
        if (end == std::string::npos || end == at) return false;  // the header ends at an empty line
        const std::string line = commit.substr(at, end - at);
        if (line.compare(0, key.size(), key) == 0) {
            const std::size_t zone = line.rfind(' ');
            const std::size_t stamp = zone == std::string::npos ? zone : line.rfind(' ', zone - 1);
            if (stamp == std::string::npos || stamp < key.size()) return false;
            *identity = line.substr(key.size(), stamp - key.size());
            *time = std::atoll(line.c_str() + stamp + 1);
            return true;
        }
        at = end + 1;
    }
}

std::string Utc(long long time) {
    const std::time_t t = static_cast<std::time_t>(time);
    struct tm fields;
    gmtime_r(&t, &fields);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &fields);
    return text;
}

// What one commit should say: every revision it carries has one identity,
// and its date is the latest of theirs.
struct CommitExpectation {
    std::string identity;
    bool identitiesAgree = true;
    long long date = 0;
    std::string example;  // a revision it carries, for the message
};

}  // namespace

ObjectReader::ObjectReader(const ExportTools& tools, const std::string& repository) {
    int request[2], answer[2];
    if (pipe2(request, O_CLOEXEC) != 0) {
        startError_ = std::strerror(errno);
        return;
    }
    if (pipe2(answer, O_CLOEXEC) != 0) {
        startError_ = std::strerror(errno);
        close(request[0]);
        close(request[1]);
        return;
    }
    ChildStart start;
    start.path = tools.git;
    start.args = {"git", "-C", repository, "cat-file", "--batch", "-z"};
    start.environment = GitEnvironment();
    start.in = request[0];
    start.out = answer[1];
    pid_ = StartChild(start, &startError_);
    close(request[0]);
    close(answer[1]);
    in_ = request[1];
    out_ = answer[0];
}

ObjectReader::~ObjectReader() {
    if (in_ >= 0) close(in_);
    if (out_ >= 0) close(out_);
    if (pid_ > 0) WaitChild(pid_);
}

bool ObjectReader::fill() {
    if (at_ > 0) {
        buffer_.erase(0, at_);
        at_ = 0;
    }
    char chunk[65536];
    for (;;) {
        const ssize_t n = ::read(out_, chunk, sizeof chunk);
        if (n > 0) {
            buffer_.append(chunk, static_cast<std::size_t>(n));
            return true;
        }
        if (n == 0 || errno != EINTR) return false;
    }
}

bool ObjectReader::readLine(std::string* line) {
    for (;;) {
        const std::size_t end = buffer_.find('\n', at_);
        if (end != std::string::npos) {
            *line = buffer_.substr(at_, end - at_);
            at_ = end + 1;
            return true;
        }
        if (!fill()) return false;
    }
}

bool ObjectReader::readBytes(std::size_t count, std::string* bytes) {
    while (buffer_.size() - at_ < count)
        if (!fill()) return false;
    *bytes = buffer_.substr(at_, count);
    at_ += count;
    return true;
}

bool ObjectReader::read(const std::string& object, std::string* type, std::string* content, std::string* error) {
    if (pid_ < 0) {
        *error = "cannot run git cat-file: " + startError_;
        return false;
    }
    std::string request = object;
    request += '\0';
    std::size_t sent = 0;
    while (sent < request.size()) {
        const ssize_t n = ::write(in_, request.data() + sent, request.size() - sent);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            *error = "git cat-file ended early";
            return false;
        }
        sent += static_cast<std::size_t>(n);
    }
    std::string header;
    if (!readLine(&header)) {
        *error = "git cat-file ended early";
        return false;
    }
    // "<id> <type> <size>", or "<object> missing".
    const std::size_t sizeAt = header.rfind(' ');
    const std::size_t typeAt = sizeAt == std::string::npos || sizeAt == 0 ? std::string::npos : header.rfind(' ', sizeAt - 1);
    if (header.size() >= 8 && header.compare(header.size() - 8, 8, " missing") == 0) {
        error->clear();
        return false;
    }
    if (typeAt == std::string::npos) {
        *error = "git cat-file said: " + header;
        return false;
    }
    *type = header.substr(typeAt + 1, sizeAt - typeAt - 1);
    const std::size_t size = std::strtoull(header.c_str() + sizeAt + 1, nullptr, 10);
    std::string newline;
    if (!readBytes(size, content) || !readBytes(1, &newline)) {
        *error = "git cat-file ended early";
        return false;
    }
    return true;
}

VerificationResult Verify(const ExportTools& tools, const std::string& repository,
                          const std::vector<VerifiedFile>& files, const Conversion& conversion,
                          const std::function<std::string(const std::string&)>& identityOf, unsigned threads,
                          const std::function<void(std::size_t done, std::size_t all)>& progress) {
    struct Item {
        const VerifiedFile* file;
        const RcsRevision* revision;
        std::string commit;  // "" when no commit carries it
    };
    VerificationResult result;
    std::vector<Item> items;
    std::map<std::string, CommitExpectation> commits;
    for (const VerifiedFile& file : files) {
        ++result.files;
        for (const RcsRevision& revision : file.history->revisions) {
            auto carried = conversion.commitOf.find({file.path, revision.number});
            const std::string commit = carried == conversion.commitOf.end() ? "" : carried->second;
            items.push_back({&file, &revision, commit});
            if (commit.empty()) continue;
            CommitExpectation& expected = commits[commit];
            const std::string identity = identityOf(revision.author);
            if (expected.example.empty()) {
                expected.identity = identity;
                expected.example = file.shown + " " + revision.number;
            } else if (expected.identity != identity) {
                expected.identitiesAgree = false;
            }
            expected.date = std::max<long long>(expected.date, revision.date);
        }
    }
    result.revisions = items.size();

    std::mutex lock;
    std::atomic<std::size_t> next{0};
    std::size_t done = 0;
    auto say = [&](const std::string& line) {
        std::lock_guard<std::mutex> guard(lock);
        result.differences.push_back(line);
    };
    auto work = [&] {
        ObjectReader objects(tools, repository);
        for (std::size_t k; !StopAsked() && (k = next++) < items.size();) {
            const Item& item = items[k];
            const std::string where = item.file->shown + " " + item.revision->number;
            std::string blobType, blob, error;
            if (item.commit.empty()) {
                say(where + ": no commit carries this revision");
            } else if (!objects.read(item.commit + ":" + item.file->path, &blobType, &blob, &error)) {
                if (!error.empty())
                    say(where + ": " + error);
                else if (!item.revision->dead)
                    say(where + ": the commit that carries it has no such file");
            } else if (item.revision->dead) {
                say(where + ": the revision is dead, but the commit that carries it has the file");
            } else {
                ChildStart co;
                co.path = tools.co;
                co.args = {"co", "-q", "-p", "-ko", "-r" + item.revision->number, "-x,v", item.file->argument};
                std::string text, errors, startError;
                const int code = RunCapturing(co, &text, &errors, &startError);
                if (code != 0)
                    say(where + ": co -p cannot give it (" + (code < 0 ? startError : "exit status " + std::to_string(code)) + ")");
                else if (blobType != "blob" || text != blob)
                    say(where + ": the text in Git differs from the revision's (" + std::to_string(blob.size()) +
                        " bytes in Git, " + std::to_string(text.size()) + " in RCS)");
            }
            std::lock_guard<std::mutex> guard(lock);
            progress(++done, items.size());
        }
    };
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < std::max(1u, threads); ++t) pool.emplace_back(work);
    for (std::thread& thread : pool) thread.join();
    if (StopAsked()) return result;

    ObjectReader objects(tools, repository);
    for (const auto& [commit, expected] : commits) {
        std::string type, content, error, author, committer;
        long long authored = 0, committed = 0;
        if (!objects.read(commit, &type, &content, &error) || type != "commit" ||
            !PersonLine(content, "author", &author, &authored) ||
            !PersonLine(content, "committer", &committer, &committed)) {
            result.differences.push_back("commit " + commit + " cannot be read" + (error.empty() ? "" : ": " + error));
            continue;
        }
        const std::string of = "commit " + commit.substr(0, 12) + " (with " + expected.example + ")";
        if (!expected.identitiesAgree)
            result.differences.push_back(of + ": carries revisions of different authors");
        else if (author != expected.identity || committer != expected.identity)
            result.differences.push_back(of + ": its author is " + author + ", the revisions' is " + expected.identity);
        if (authored != expected.date || committed != expected.date)
            result.differences.push_back(of + ": its date is " + Utc(authored) + ", the revisions' is " + Utc(expected.date));
    }
    return result;
}
