#include "DiffPairs.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <utility>

extern char** environ;

namespace zrtest {

namespace {

class Random {
public:
    explicit Random(unsigned seed) : m_state(seed * 2654435761u + 12345u) {}
    unsigned Next() {
        m_state = m_state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<unsigned>(m_state >> 33);
    }
    unsigned Below(unsigned n) { return Next() % n; }
    std::string Line() {
        std::string s(50, 'a');
        for (char& c : s) c = static_cast<char>('a' + Below(26));
        return s;
    }

private:
    unsigned long long m_state;
};

// The lines, each ended by a line feed.
std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text.append(line).push_back('\n');
    return text;
}

}  // namespace

LinePair EditedLines(int lines, int perMille, unsigned seed) {
    Random random(seed);
    LinePair pair;
    for (int i = 0; i < lines; ++i) pair.self.push_back(random.Line());
    const int edits = lines * perMille / 1000;
    std::vector<bool> edited(static_cast<size_t>(lines));
    for (int left = edits; left > 0;) {
        const size_t at = random.Below(static_cast<unsigned>(lines));
        if (!edited[at]) edited[at] = true, --left;
    }
    // Each kind of edit in its fixed share of every ten, dealt out in random order.
    std::vector<unsigned> kinds(static_cast<size_t>(edits));
    for (size_t k = 0; k < kinds.size(); ++k) kinds[k] = static_cast<unsigned>(k % 10);
    for (size_t k = kinds.size(); k > 1; --k) std::swap(kinds[k - 1], kinds[random.Below(static_cast<unsigned>(k))]);
    size_t nextKind = 0;
    for (size_t i = 0; i < pair.self.size(); ++i) {
        const std::string& line = pair.self[i];
        if (!edited[i]) {
            pair.other.push_back(line);
            continue;
        }
        const unsigned kind = kinds[nextKind++];
        if (kind < 7) {
            std::string changed = line;
            char& c = changed[random.Below(50)];
            c = static_cast<char>('a' + (c - 'a' + 1 + random.Below(25)) % 26);
            pair.other.push_back(changed);
        } else if (kind == 7) {
            pair.other.push_back(random.Line());  // replaced
        } else if (kind == 8) {
            pair.other.push_back(random.Line());  // inserted
            pair.other.push_back(line);
        }  // else deleted
    }
    return pair;
}

LinePair UnrelatedLines(int lines, unsigned seed) {
    Random a(seed), b(seed + 7919);
    LinePair pair;
    for (int i = 0; i < lines; ++i) {
        pair.self.push_back(a.Line());
        pair.other.push_back(b.Line());
    }
    return pair;
}

std::vector<KitPage> LinePages(const std::vector<std::string>& lines, int perPage) {
    std::vector<KitPage> pages;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i % static_cast<size_t>(perPage) == 0) pages.emplace_back();
        pages.back().push_back(KitLine{std::wstring(lines[i].begin(), lines[i].end()), false});
    }
    return pages;
}

DiffFiles::DiffFiles(const TempDir& dir, const LinePair& pair)
    : self(dir.write("self.txt", Joined(pair.self))), other(dir.write("other.txt", Joined(pair.other))) {}

double RunDiff(const std::string& a, const std::string& b, std::string* output) {
    int fds[2] = {-1, -1};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (output) {
        if (pipe(fds) != 0) return -1;
        posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_addclose(&actions, fds[1]);
    } else {
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    }
    std::string first = a, second = b;
    char name[] = "diff";
    char* argv[] = {name, first.data(), second.data(), nullptr};
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const bool started = posix_spawnp(&pid, "diff", &actions, nullptr, argv, environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    if (output) {
        close(fds[1]);
        char buffer[65536];
        ssize_t n = 0;
        while (started && (n = read(fds[0], buffer, sizeof buffer)) > 0) output->append(buffer, static_cast<size_t>(n));
        close(fds[0]);
    }
    if (!started) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    // diff answers 0 (same), 1 (different) or 2 (trouble, also when it was not found).
    if (!WIFEXITED(status) || WEXITSTATUS(status) > 1) return -1;
    return took.count();
}

long DiffChangedLines(const std::string& a, const std::string& b) {
    std::string out;
    if (RunDiff(a, b, &out) < 0) return -1;
    long changed = 0;
    for (size_t at = 0; at < out.size(); at = out.find('\n', at) + 1) {
        if (out[at] == '<' || out[at] == '>') ++changed;
        if (out.find('\n', at) == std::string::npos) break;
    }
    return changed;
}

}  // namespace zrtest
