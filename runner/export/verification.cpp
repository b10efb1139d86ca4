/*
 * Compares a Git repository with the RCS files behind it and collects each difference as a line of
 * text. Verify lists the revisions with the commits that carry them and works out what identity
 * and date each commit should have. Worker threads then take batches of one revision number, read
 * the files from git through an ObjectReader, check out the same texts with co and compare the
 * bytes. Once the threads are joined, the commits' author and committer lines are checked. An
 * ObjectReader keeps one git cat-file running and matches answers to requests by order alone, so
 * each thread has its own.
 */
#include "runner/export/verification.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>

#include "runner/export/processes.h"
#include "runner/harbel/host_files.h"

namespace {

// Files of one revision number in one run of co, and objects asked of git
// at once: their requests (a name is at most 255 bytes) stay well within a
// pipe's room, so sending them never waits for git, which may be waiting
// for its answers to be read.
constexpr std::size_t BatchFiles = 64;

// "author Name <address> 1577872820 +0000": the identity and the time.
bool PersonLine(const std::string& commit, const char* field, std::string* identity, long long* time) {
    // The blank is part of the key, so only the whole field name matches.
    const std::string key = std::string(field) + " ";
    std::size_t at = 0;
    for (;;) {
        const std::size_t end = commit.find('\n', at);
        if (end == std::string::npos || end == at) return false;  // the header ends at an empty line
        const std::string line = commit.substr(at, end - at);
        if (line.compare(0, key.size(), key) == 0) {
            const std::size_t zone = line.rfind(' ');
            // Read from the right, because a name may hold blanks itself: the last blank stands
            // before the zone, the one before it ahead of the time. "author A <b> 90 +0000" gives
            // the identity "A <b>" and the time 90.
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
    // 1577872820 becomes "2020-01-01 10:00:20".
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
    // That of the first revision met; the later ones are compared with it.
    std::string identity;
    bool identitiesAgree = true;
    long long date = 0;
    std::string example;  // a revision it carries, for the message
};

}  // namespace

ObjectReader::ObjectReader(const ExportTools& tools, const std::string& repository) {
    int request[2], answer[2];
    // Close-on-exec matters for the destructor: a git started by another thread would otherwise
    // hold a copy of this write end, and closing in_ would not end the input of this one. A
    // failure here is kept in startError_ for send() to report.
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
    // With -z a request ends at a NUL, so a path may hold a newline. The answers still have their
    // header on a line.
    start.args = {"git", "-C", repository, "cat-file", "--batch", "-z"};
    start.environment = GitEnvironment();
    start.in = request[0];
    start.out = answer[1];
    pid_ = StartChild(start, &startError_);
    // The child has its own copies. Keeping these open would hide its end from the reads and
    // writes here: no end of file, no EPIPE.
    close(request[0]);
    close(answer[1]);
    in_ = request[1];
    out_ = answer[0];
}

ObjectReader::~ObjectReader() {
    // Both ends are closed before the wait: git leaves when its input ends, and one still writing
    // an answer gets an error instead of blocking. Waiting first would never return.
    if (in_ >= 0) close(in_);
    if (out_ >= 0) close(out_);
    if (pid_ > 0) WaitChild(pid_);
}

// Drops the bytes already used, then appends what one successful read gives. This moves at_ to 0,
// so callers must not keep a position in buffer_ across the call. False means the end of file or a
// read error.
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
        // Searched anew after each fill(). What follows the newline stays in buffer_ for the next
        // call.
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
    // at_ never passes the buffer's size, so the subtraction cannot wrap. A count of 0 succeeds at
    // once with empty bytes, as an empty file needs.
    while (buffer_.size() - at_ < count)
        if (!fill()) return false;
    *bytes = buffer_.substr(at_, count);
    at_ += count;
    return true;
}

bool ObjectReader::send(const std::string& object, std::string* error) {
    if (pid_ < 0) {
        *error = "cannot run git cat-file: " + startError_;
        return false;
    }
    std::string request = object;
    request += '\0';
    std::size_t sent = 0;
    while (sent < request.size()) {
        // A pipe may take only part of the request, hence the loop. When git is gone the write
        // returns an error rather than ending the exporter, provided InstallStopHandlers has set
        // SIGPIPE to be ignored.
        const ssize_t n = ::write(in_, request.data() + sent, request.size() - sent);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            *error = "git cat-file ended early";
            return false;
        }
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

// Takes the next answer off the stream, whichever request it belongs to. There are three outcomes:
// true with type and content, false with an empty error for a missing object, and false with a
// reason when the stream can no longer be followed.
bool ObjectReader::receive(std::string* type, std::string* content, std::string* error) {
    std::string header;
    if (!readLine(&header)) {
        *error = "git cat-file ended early";
        return false;
    }
    // "<id> <type> <size>", or "<object> missing".
    if (header.size() >= 8 && header.compare(header.size() - 8, 8, " missing") == 0) {
        // Callers tell a missing object from a failed reader by this empty error. The stream is
        // still in step, and the next answer can be received.
        error->clear();
        return false;
    }
    // Split from the right: "<id> blob 12" gives the size 12 and the type blob.
    const std::size_t sizeAt = header.rfind(' ');
    const std::size_t typeAt = sizeAt == std::string::npos || sizeAt == 0 ? std::string::npos : header.rfind(' ', sizeAt - 1);
    if (typeAt == std::string::npos) {
        *error = "git cat-file said: " + header;
        return false;
    }
    *type = header.substr(typeAt + 1, sizeAt - typeAt - 1);
    const std::size_t size = std::strtoull(header.c_str() + sizeAt + 1, nullptr, 10);
    // git adds a newline after the content that the size does not count. Left in the buffer, it
    // would be read as the next answer's header.
    std::string newline;
    if (!readBytes(size, content) || !readBytes(1, &newline)) {
        *error = "git cat-file ended early";
        return false;
    }
    return true;
}

bool ObjectReader::read(const std::string& object, std::string* type, std::string* content, std::string* error) {
    return send(object, error) && receive(type, content, error);
}

// Sends all the requests before it reads an answer, so the caller must keep the list as short as
// BatchFiles demands; with a longer one both sides could wait on full pipes. The answers have the
// order and number of the objects.
std::vector<ObjectReader::Answer> ObjectReader::readAll(const std::vector<std::string>& objects) {
    std::vector<Answer> answers(objects.size());
    std::size_t sent = 0;
    std::string error;
    for (; sent < objects.size(); ++sent)
        if (!send(objects[sent], &error)) break;
    for (std::size_t k = 0; k < objects.size(); ++k) {
        Answer& answer = answers[k];
        // Sending broke off here. Answers to the requests before it are still collected; this one
        // and the rest get the reason.
        if (k >= sent) {
            answer.error = error;
            continue;
        }
        answer.found = receive(&answer.type, &answer.content, &answer.error);
        // Once the reader has failed, nothing after comes.
        if (!answer.found && !answer.error.empty()) {
            for (std::size_t rest = k + 1; rest < objects.size(); ++rest) answers[rest].error = answer.error;
            break;
        }
    }
    return answers;
}

VerificationResult Verify(const ExportTools& tools, const std::string& repository, const std::string& scratch,
                          const std::vector<VerifiedFile>& files, const Conversion& conversion,
                          const std::function<std::string(const std::string&)>& identityOf, unsigned threads,
                          const std::function<void(std::size_t done, std::size_t all)>& progress) {
    // The pointers lead into files and their histories, which must stay in place until Verify
    // returns.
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
            // An empty commit is kept as an item, so that the revision still counts and a worker
            // reports it.
            const std::string commit = carried == conversion.commitOf.end() ? "" : carried->second;
            items.push_back({&file, &revision, commit});
            if (commit.empty()) continue;
            CommitExpectation& expected = commits[commit];
            const std::string identity = identityOf(revision.author);
            // An empty example marks a commit not met before; once set it holds at least the blank
            // between file and number.
            if (expected.example.empty()) {
                expected.identity = identity;
                expected.example = file.shown + " " + revision.number;
            } else if (expected.identity != identity) {
                expected.identitiesAgree = false;
            }
            // Revisions dated 100 and 160 in one commit make 160 the date expected of both its
            // author and its committer.
            expected.date = std::max<long long>(expected.date, revision.date);
        }
    }
    result.revisions = items.size();

    // co checks out one revision number of many files in one run, each
    // into a scratch directory of its batch as the file's working name:
    // few runs, and every text whole on its own.
    std::vector<std::vector<std::size_t>> batches;
    {
        // One run of co takes one -r for all its files, hence the grouping by number. With 150
        // files at 1.1 the batches hold 64, 64 and 22. None is empty, which batch.front() below
        // relies on.
        std::map<std::string, std::vector<std::size_t>> byRevision;
        for (std::size_t k = 0; k < items.size(); ++k) byRevision[items[k].revision->number].push_back(k);
        for (const auto& [number, indexes] : byRevision)
            for (std::size_t first = 0; first < indexes.size(); first += BatchFiles)
                batches.emplace_back(indexes.begin() + static_cast<std::ptrdiff_t>(first),
                                     indexes.begin() + static_cast<std::ptrdiff_t>(std::min(indexes.size(), first + BatchFiles)));
    }
    // Guards result.differences, done and the calls of progress while the workers run.
    std::mutex lock;
    std::atomic<std::size_t> next{0};
    std::size_t done = 0;
    auto say = [&](const std::string& line) {
        std::lock_guard<std::mutex> guard(lock);
        result.differences.push_back(line);
    };
    auto work = [&] {
        ObjectReader objects(tools, repository);
        // Each b goes to one thread only, which also makes the directory named after it that
        // thread's own.
        for (std::size_t b; !StopAsked() && (b = next++) < batches.size();) {
            const std::vector<std::size_t>& batch = batches[b];
            const std::string directory = scratch + "/v" + std::to_string(b);
            // The Git side first: which of the batch co must give.
            std::vector<std::string> requests;
            // "commit:path" is git's name for the file at that path in the commit's tree.
            for (std::size_t i : batch)
                if (!items[i].commit.empty()) requests.push_back(items[i].commit + ":" + items[i].file->path);
            std::vector<ObjectReader::Answer> answers = objects.readAll(requests);
            std::vector<std::string> blobs(batch.size());
            // Parallel to batch, like blobs. It is needed beside them because an empty blob is a
            // valid text, not a sign that there is nothing to compare.
            std::vector<bool> wanted(batch.size(), false);
            // Items without a commit sent no request, so the answers have a count of their own: in
            // a batch of three whose second has no commit, the third takes answers[1].
            for (std::size_t i = 0, answered = 0; i < batch.size(); ++i) {
                const Item& item = items[batch[i]];
                const std::string where = item.file->shown + " " + item.revision->number;
                if (item.commit.empty()) {
                    say(where + ": no commit carries this revision");
                    continue;
                }
                ObjectReader::Answer& answer = answers[answered++];
                if (!answer.found) {
                    // Missing without a reason is what a dead revision should give, so that case
                    // says nothing.
                    if (!answer.error.empty())
                        say(where + ": " + answer.error);
                    else if (!item.revision->dead)
                        say(where + ": the commit that carries it has no such file");
                } else if (item.revision->dead) {
                    say(where + ": the revision is dead, but the commit that carries it has the file");
                } else if (answer.type != "blob") {
                    say(where + ": the commit that carries it has no file of that name, but a " + answer.type);
                } else {
                    blobs[i] = std::move(answer.content);
                    wanted[i] = true;
                }
            }
            ChildStart co;
            co.path = tools.co;
            // -ko leaves the keywords as the RCS file stores them; expanded ones would differ from
            // the text compared here. The first item's number holds for the whole batch.
            co.args = {"co", "-q", "-f", "-ko", "-r" + items[batch.front()].revision->number, "-x,v"};
            for (std::size_t i = 0; i < batch.size(); ++i)
                if (wanted[i]) co.args.push_back(items[batch[i]].file->argument);
            co.directory = directory;
            std::string out, errors, startError;
            // Six arguments are fixed, so more than six means that at least one file is wanted.
            // The outcome is not looked at: if mkdir or co fails, the texts are absent below and
            // each is asked for alone.
            if (co.args.size() > 6 && mkdir(directory.c_str(), 0700) == 0) RunCapturing(co, &out, &errors, &startError);
            for (std::size_t i = 0; i < batch.size(); ++i) {
                if (!wanted[i]) continue;
                const Item& item = items[batch[i]];
                const std::string checkedOut = directory + "/" + item.file->path;
                std::string text;
                if (!ReadRegularFileText(checkedOut, &text)) {
                    // What co says of this one alone.
                    ChildStart alone;
                    // -p sends the text to standard output, so this needs no scratch directory. It
                    // runs in the exporter's own directory, the batch in the scratch one: the
                    // argument must name the RCS file from both.
                    alone.path = tools.co;
                    alone.args = {"co", "-q", "-p", "-ko", "-r" + item.revision->number, "-x,v", item.file->argument};
                    std::string aloneErrors;
                    const int code = RunCapturing(alone, &text, &aloneErrors, &startError);
                    if (code != 0) {
                        say(item.file->shown + " " + item.revision->number + ": co cannot give it (" +
                            (code < 0 ? startError : "exit status " + std::to_string(code)) + ")");
                        continue;
                    }
                }
                // The text is in memory by now. Removing the file here lets the rmdir after the
                // loop find the directory empty.
                unlink(checkedOut.c_str());
                if (text != blobs[i])
                    say(item.file->shown + " " + item.revision->number + ": the text in Git differs from the revision's (" +
                        std::to_string(blobs[i].size()) + " bytes in Git, " + std::to_string(text.size()) + " in RCS)");
            }
            rmdir(directory.c_str());
            std::lock_guard<std::mutex> guard(lock);
            // A plain counter is enough under the lock. Holding it for progress as well keeps the
            // reported numbers in rising order.
            done += batch.size();
            progress(done, items.size());
        }
    };
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < std::max(1u, threads); ++t) pool.emplace_back(work);
    for (std::thread& thread : pool) thread.join();
    // The differences are then incomplete, and an empty list does not mean agreement: the caller
    // has to ask StopAsked() too.
    if (StopAsked()) return result;

    ObjectReader objects(tools, repository);
    std::vector<std::string> ids;
    for (const auto& [commit, expected] : commits) ids.push_back(commit);
    std::vector<ObjectReader::Answer> read;
    // Split up for the same reason as the files: readAll sends a whole list before it reads.
    for (std::size_t first = 0; first < ids.size(); first += BatchFiles) {
        std::vector<ObjectReader::Answer> some = objects.readAll(
            std::vector<std::string>(ids.begin() + static_cast<std::ptrdiff_t>(first),
                                     ids.begin() + static_cast<std::ptrdiff_t>(std::min(ids.size(), first + BatchFiles))));
        for (ObjectReader::Answer& answer : some) read.push_back(std::move(answer));
    }
    std::size_t index = 0;
    // The map gives its commits in the same order as when ids was filled, and readAll answers each
    // id, so index stays in step.
    for (const auto& [commit, expected] : commits) {
        const ObjectReader::Answer& answer = read[index++];
        const std::string& type = answer.type;
        const std::string& content = answer.content;
        const std::string& error = answer.error;
        std::string author, committer;
        long long authored = 0, committed = 0;
        // The type is checked before PersonLine looks at the content, which holds such lines only
        // for a commit.
        if (!answer.found || type != "commit" ||
            !PersonLine(content, "author", &author, &authored) ||
            !PersonLine(content, "committer", &committer, &committed)) {
            result.differences.push_back("commit " + commit + " cannot be read" + (error.empty() ? "" : ": " + error));
            continue;
        }
        const std::string of = "commit " + commit.substr(0, 12) + " (with " + expected.example + ")";
        // With differing authors expected.identity is merely the first one's, so the commit's own
        // is not compared with it.
        if (!expected.identitiesAgree)
            result.differences.push_back(of + ": carries revisions of different authors");
        else if (author != expected.identity || committer != expected.identity)
            result.differences.push_back(of + ": its author is " + author + ", the revisions' is " + expected.identity);
        // Checked apart from the identity, so one commit can add two lines.
        if (authored != expected.date || committed != expected.date)
            result.differences.push_back(of + ": its date is " + Utc(authored) + ", the revisions' is " + Utc(expected.date));
    }
    return result;
}
