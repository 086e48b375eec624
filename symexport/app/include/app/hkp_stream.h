#pragma once
// The scrambled form of side files: a header (05 06 13 00, the key length L
// from 5 to 29, then L key bytes below 255) and the data, byte i XORed with
// key[i mod L]. The key is chosen per file; the form only keeps the text
// from casual reading and protects nothing. The reading side also takes the
// short header (byte 3 is L, the key from offset 4), the keyless one (bytes
// 3 and 4 zero) and plain files (read from offset 0). The stream buffer
// keeps no buffer of its own: each character is one C library call.
#include <cstdio>
#include <fstream>
#include <memory>
#include <streambuf>
#include <vector>

namespace fileGarbler {

// A key and the index of the key byte for the next data byte.
class cGarbler {
 public:
  // The byte XORed with the key byte at the cursor, which moves on; unchanged without a key.
  int Scramble(int c);
  // Each byte of the block XORed with the key byte at the cursor, which
  // moves on by the block's size; unchanged without a key.
  void Scramble(char* data, std::size_t size);
  // The byte XORed with the key byte at the cursor, which stays.
  int Peek(int c) const;
  // Moves the cursor back by one (from 0 to the last key byte).
  void StepBack();
  std::size_t KeyLength() const { return key_.size(); }
  // False when the header could not be written or read whole.
  bool IsGood() const { return good_; }

 protected:
  std::vector<unsigned char> key_;
  std::size_t cursor_ = 0;
  bool good_ = true;
};

// Makes a new key and writes the header and the key to the handle.
class cEncrypt : public cGarbler {
 public:
  explicit cEncrypt(std::FILE* file);
};

// Reads the header and leaves the handle at the first data byte. A header
// whose key reaches beyond the first 128 bytes leaves the holder failed.
class cDecrypt : public cGarbler {
 public:
  explicit cDecrypt(std::FILE* file);
};

}  // namespace fileGarbler

namespace pfdexp {

// Reads or writes a scrambled file through a C file handle that it does not own.
class hkpstreambuf : public std::streambuf {
 public:
  hkpstreambuf(std::FILE* file, bool reading);
  // False when the header failed or a write did.
  bool IsGood() const;

 protected:
  int_type overflow(int_type c) override;
  int_type pbackfail(int_type c) override;
  int_type underflow() override;
  int_type uflow() override;
  std::streamsize xsgetn(char_type* buffer, std::streamsize n) override;
  std::streamsize xsputn(const char_type* buffer, std::streamsize n) override;
  std::streambuf* setbuf(char_type*, std::streamsize) override { return nullptr; }
  // Flushes the handle; -1 when that fails.
  int sync() override;

 private:
  bool Readable() const;

  std::FILE* file_;
  std::shared_ptr<fileGarbler::cDecrypt> decrypt_;
  std::shared_ptr<fileGarbler::cEncrypt> encrypt_;
  bool writeFailed_ = false;
};

// A scrambled output file. A path that cannot be opened leaves the stream
// failed, with nothing written.
class ofhkpstream : public std::ofstream {
 public:
  explicit ofhkpstream(const std::string& path);
  ~ofhkpstream() override;
  ofhkpstream(const ofhkpstream&) = delete;
  ofhkpstream& operator=(const ofhkpstream&) = delete;

  // Closes the file; false when any write, the flush or the close failed.
  bool close();

 private:
  std::FILE* file_ = nullptr;
  std::shared_ptr<hkpstreambuf> buffer_;
};

}  // namespace pfdexp
