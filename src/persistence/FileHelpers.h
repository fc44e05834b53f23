#pragma once
// File helpers of the profile store and the old boards.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The file's bytes, or nullopt with `error` set (missing, unreadable or above maxBytes).
// Whole-file read that refuses files above a size, so a stray huge file costs nothing.
std::optional<std::vector<uint8_t>> ReadBounded(const std::string& path, uint64_t maxBytes, std::string& error);

// The file's size in bytes, or nullopt when it cannot be read.
std::optional<uint64_t> FileSize(const std::string& path);

// The folder part of a path ("." for a bare name).
std::string FolderOf(const std::string& path);
