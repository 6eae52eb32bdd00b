// Runs the fuzz target where the compiler offers no libFuzzer: every seed as it is, then mutations of
// the seeds (bytes changed, cut short, lengths and sizes set to extremes). Deterministic, so a finding
// can be replayed. Takes the libFuzzer arguments it understands: -runs=N and the seed folders or files.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size);

namespace {

using Input = std::vector<std::uint8_t>;

Input readFile(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return Input((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

Input mutated(Input input, std::mt19937& random)
{
    if (input.empty())
        return input;
    auto at = [&] { return static_cast<std::size_t>(random() % input.size()); };
    switch (random() % 5) {
    case 0: // a few random bytes
        for (int k = 0; k < 1 + static_cast<int>(random() % 8); ++k)
            input[at()] = static_cast<std::uint8_t>(random());
        break;
    case 1: // cut short
        input.resize(at());
        break;
    case 2: { // a length or size field set to an extreme
        static constexpr std::uint8_t extremes[] = { 0x00, 0x01, 0x7F, 0x80, 0xFF };
        auto start = at();
        for (std::size_t k = start; k < std::min(input.size(), start + 4); ++k)
            input[k] = extremes[random() % std::size(extremes)];
        break;
    }
    case 3: { // a run of bytes repeated
        auto start = at();
        auto length = std::min<std::size_t>(input.size() - start, 1 + random() % 64);
        Input run(input.begin() + static_cast<long>(start), input.begin() + static_cast<long>(start + length));
        input.insert(input.begin() + static_cast<long>(at()), run.begin(), run.end());
        break;
    }
    default: // bytes removed
        input.erase(input.begin() + static_cast<long>(at()));
        break;
    }
    return input;
}

} // namespace

int main(int argc, char** argv)
{
    long runs = 1000;
    std::vector<Input> seeds;
    for (int i = 1; i < argc; ++i) {
        std::string argument = argv[i];
        if (argument.rfind("-runs=", 0) == 0) {
            runs = std::stol(argument.substr(6));
        } else if (argument.rfind("-", 0) == 0) {
            continue;
        } else if (std::filesystem::is_directory(argument)) {
            for (auto& entry : std::filesystem::directory_iterator(argument))
                seeds.push_back(readFile(entry.path()));
        } else {
            seeds.push_back(readFile(argument));
        }
    }
    if (seeds.empty())
        seeds.emplace_back();
    for (auto& seed : seeds)
        LLVMFuzzerTestOneInput(seed.data(), seed.size());
    std::mt19937 random(20261217);
    for (long run = 0; run < runs; ++run) {
        auto input = mutated(seeds[random() % seeds.size()], random);
        // Mutations of mutations reach deeper into a file's structure.
        if (random() % 2)
            input = mutated(std::move(input), random);
        LLVMFuzzerTestOneInput(input.data(), input.size());
    }
    std::printf("Done %ld runs over %zu seeds\n", runs, seeds.size());
    return 0;
}
