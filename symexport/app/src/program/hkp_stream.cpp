// The scrambled side-file stream and its key holders.
#include "app/hkp_stream.h"

#include <algorithm>
#include <cstdio>
#include <random>

namespace fileGarbler {

namespace {

// A scrambled file opens with these three bytes, a zero, the key length and the key itself, so a
// reader needs nothing but the file. With a 7-byte key the data begins at offset 12.
constexpr unsigned char kMagic[] = {0x05, 0x06, 0x13};
constexpr std::size_t kHeaderBytes = 128;  // a key must lie within these
constexpr int kMinKeyLength = 5;
constexpr int kMaxKeyLength = 29;
constexpr int kMaxKeyByte = 254;

}  // namespace

// XOR undoes itself, so the same call scrambles and unscrambles, provided both sides advance the
// cursor once per byte. An empty key passes bytes through unchanged.
int cGarbler::Scramble(int c) {
  if (key_.empty()) return c;
  const int result = (c ^ key_[cursor_]) & 0xFF;
  cursor_ = (cursor_ + 1) % key_.size();
  return result;
}

void cGarbler::Scramble(char* data, std::size_t size) {
  if (key_.empty()) return;
  // The key repeated from the cursor on, as many whole times as fit a run:
  // each run of the block is XORed with it in one straight loop.
  const std::size_t length = key_.size();
  unsigned char run[1024];
  // A whole number of keys lets every run start at run[0] without losing the phase: a 29-byte key
  // gives 35 * 29 = 1015 bytes of the 1024.
  const std::size_t runSize = sizeof run / length * length;
  for (std::size_t j = 0; j < runSize; ++j) run[j] = key_[(cursor_ + j) % length];
  for (std::size_t done = 0; done < size;) {
    const std::size_t count = std::min(runSize, size - done);
    for (std::size_t j = 0; j < count; ++j)
      data[done + j] = static_cast<char>(static_cast<unsigned char>(data[done + j]) ^ run[j]);
    done += count;
  }
  // Leaves the cursor where single-byte calls would: key length 5, cursor 3 and 4 bytes give (3 +
  // 4) % 5 = 2.
  cursor_ = (cursor_ + size) % length;
}

int cGarbler::Peek(int c) const { return key_.empty() ? c : (c ^ key_[cursor_]) & 0xFF; }

void cGarbler::StepBack() {
  // The key size is added before subtracting because the cursor is unsigned; from 0 with a 5-byte
  // key it wraps to 4.
  if (!key_.empty()) cursor_ = (cursor_ + key_.size() - 1) % key_.size();
}

cEncrypt::cEncrypt(std::FILE* file) {
  std::random_device seed;
  std::mt19937 engine(seed());
  std::uniform_int_distribution<int> length(kMinKeyLength, kMaxKeyLength);
  std::uniform_int_distribution<int> byte(0, kMaxKeyByte);
  key_.resize(length(engine));
  for (unsigned char& k : key_) k = static_cast<unsigned char>(byte(engine));
  const unsigned char header[] = {kMagic[0], kMagic[1], kMagic[2], 0x00, static_cast<unsigned char>(key_.size())};
  good_ = std::fwrite(header, 1, sizeof header, file) == sizeof header &&
          std::fwrite(key_.data(), 1, key_.size(), file) == key_.size();
}

cDecrypt::cDecrypt(std::FILE* file) {
  unsigned char header[kHeaderBytes];
  std::size_t n = 0;
  if (std::fseek(file, 0, SEEK_SET) == 0) n = std::fread(header, 1, sizeof header, file);
  long dataOffset = 0;
  // Without the magic, or with fewer than 5 bytes, the key stays empty and the file is read as
  // plain text from offset 0.
  if (n >= 5 && header[0] == kMagic[0] && header[1] == kMagic[1] && header[2] == kMagic[2]) {
    // A nonzero fourth byte is itself the key length and the key follows at once; a zero there
    // puts the length in the fifth byte, the form cEncrypt writes.
    const std::size_t length = header[3] != 0 ? header[3] : header[4];
    const std::size_t keyOffset = header[3] != 0 ? 4 : 5;
    // The whole key must lie in the bytes just read, so a truncated header is refused rather than
    // half used.
    if (keyOffset + length > n) {
      good_ = false;
      return;
    }
    key_.assign(header + keyOffset, header + keyOffset + length);
    dataOffset = static_cast<long>(keyOffset + length);
  }
  good_ = std::fseek(file, dataOffset, SEEK_SET) == 0;
}

}  // namespace fileGarbler

namespace pfdexp {

// Sets just one of the two key holders, which later tells the modes apart. Writing puts the header
// out here, before any data.
hkpstreambuf::hkpstreambuf(std::FILE* file, bool reading) : file_(file) {
  if (reading) {
    decrypt_ = std::make_shared<fileGarbler::cDecrypt>(file);
  } else {
    encrypt_ = std::make_shared<fileGarbler::cEncrypt>(file);
  }
}

bool hkpstreambuf::IsGood() const {
  if (decrypt_) return decrypt_->IsGood();
  return encrypt_ && encrypt_->IsGood() && !writeFailed_;
}

bool hkpstreambuf::Readable() const { return file_ != nullptr && decrypt_ && decrypt_->IsGood(); }

std::streamsize hkpstreambuf::xsputn(const char_type* buffer, std::streamsize n) {
  if (file_ == nullptr || !encrypt_ || !encrypt_->IsGood()) return 0;
  // Scrambled a piece at a time and handed to the C library in one call per piece.
  char piece[16384];
  std::streamsize written = 0;
  while (written < n) {
    const auto size = static_cast<std::size_t>(std::min<std::streamsize>(n - written, sizeof piece));
    const char_type* from = buffer + written;
    std::copy(from, from + size, piece);
    // Works on the copy, since the caller's buffer is const.
    encrypt_->Scramble(piece, size);
    const std::size_t put = std::fwrite(piece, 1, size, file_);
    written += static_cast<std::streamsize>(put);
    if (put != size) {
      // The cursor has already passed the whole piece, so a short write is remembered and makes
      // IsGood and sync report failure.
      writeFailed_ = true;
      break;
    }
  }
  return written;
}

hkpstreambuf::int_type hkpstreambuf::overflow(int_type c) {
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::eof();
  const char_type ch = traits_type::to_char_type(c);
  return xsputn(&ch, 1) == 1 ? c : traits_type::eof();
}

hkpstreambuf::int_type hkpstreambuf::uflow() {
  if (!Readable()) return traits_type::eof();
  const int c = std::fgetc(file_);
  if (c == EOF) return traits_type::eof();
  // Going through char_type keeps a data byte 0xFF as 255, distinct from end of file.
  return traits_type::to_int_type(static_cast<char_type>(decrypt_->Scramble(c)));
}

hkpstreambuf::int_type hkpstreambuf::underflow() {
  if (!Readable()) return traits_type::eof();
  const int c = std::fgetc(file_);
  if (c == EOF) return traits_type::eof();
  // The byte goes back and Peek leaves the cursor alone, so the next uflow returns the same
  // character.
  std::ungetc(c, file_);
  return traits_type::to_int_type(static_cast<char_type>(decrypt_->Peek(c)));
}

std::streamsize hkpstreambuf::xsgetn(char_type* buffer, std::streamsize n) {
  std::streamsize count = 0;
  for (; count < n; ++count) {
    const int_type c = uflow();
    if (traits_type::eq_int_type(c, traits_type::eof())) break;
    buffer[count] = traits_type::to_char_type(c);
  }
  return count;
}

hkpstreambuf::int_type hkpstreambuf::pbackfail(int_type c) {
  if (!Readable() || traits_type::eq_int_type(c, traits_type::eof())) return traits_type::eof();
  decrypt_->StepBack();
  // The character is scrambled again with the key byte it was read with, so rereading restores it.
  // The unsigned cast keeps 0xFF from reaching ungetc as EOF when the key is empty.
  const int scrambled = decrypt_->Peek(static_cast<unsigned char>(traits_type::to_char_type(c)));
  if (std::ungetc(scrambled, file_) == EOF) {
    decrypt_->Scramble(0);  // the cursor back where it was
    return traits_type::eof();
  }
  return c;
}

int hkpstreambuf::sync() {
  if (file_ == nullptr || !encrypt_) return 0;
  return std::fflush(file_) == 0 && !writeFailed_ ? 0 : -1;
}

ofhkpstream::ofhkpstream(const std::string& path) : file_(std::fopen(path.c_str(), "wb+")) {
  if (file_ == nullptr) {
    setstate(std::ios::failbit);
    return;
  }
  buffer_ = std::make_shared<hkpstreambuf>(file_, false);
  std::ios::rdbuf(buffer_.get());
  // Must follow rdbuf, which clears the stream's error state.
  if (!buffer_->IsGood()) setstate(std::ios::badbit);
}

ofhkpstream::~ofhkpstream() { close(); }

bool ofhkpstream::close() {
  // A null file means the open failed or close already ran, so the destructor can follow an
  // explicit close.
  if (file_ == nullptr) return false;
  // Flushing comes first so that a late write error still counts; the file is closed whatever the
  // outcome.
  const bool flushed = buffer_->pubsync() == 0;
  const bool written = buffer_->IsGood() && !bad() && !fail();
  const bool closed = std::fclose(file_) == 0;
  file_ = nullptr;
  if (!(flushed && written && closed)) setstate(std::ios::badbit);
  return flushed && written && closed;
}

}  // namespace pfdexp
