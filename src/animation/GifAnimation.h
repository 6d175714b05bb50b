// A GIF file decoded once, whole, into one full-screen RGBA picture per image, with the images' delays,
// and a clock that maps a play time to the picture to show. Used by the GIF player, scene backgrounds and
// tile sets. Delays and end times are in milliseconds; elapsed time is in seconds.
//
// Each picture is the one before it with the earlier image's disposal applied (restore to background
// clears that image's rectangle, restore to previous brings back the picture beneath it), and the new image
// drawn over it. Transparent pixels leave the picture beneath, except that a transparent index of 0 makes
// its pixels fully transparent. Colour indices outside the colour map are drawn as transparent.
#pragma once

#include <vector>

#include "base/Array.h"
#include "base/Boxes.h"
#include "data/Record.h"

namespace rimo {

class GifDecoder;

class GifFrame : public cocos2d::Ref {
public:
    // One picture: width x height pixels, rows from the top, 4 bytes each (red, green, blue, alpha).
    class Bitmap : public cocos2d::Ref {
    public:
        static Bitmap* create(int width, int height);
        ~Bitmap() override;

        virtual bool init(int width, int height);
        virtual int getWidth() const { return _width; }
        virtual int getHeight() const { return _height; }
        virtual int getSize() const { return _size; }
        unsigned char* getPixels() const { return _pixels; }

    protected:
        Bitmap() = default;

    private:
        unsigned char* _pixels = nullptr;
        int _width = 0;
        int _height = 0;
        int _size = 0;
    };

    // Image index of the decoded file drawn over previous (null for the first image).
    static GifFrame* create(const GifDecoder& decoder, int index, GifFrame* previous);
    static GifFrame* create(const GifDecoder& decoder, int index) { return create(decoder, index, nullptr); }

    virtual bool init(const GifDecoder& decoder, int index, GifFrame* previous);

    RIMO_PROPERTY(int, delay, Delay)
    RIMO_PROPERTY(int, endTime, EndTime)
    RIMO_PROPERTY(int, index, Index)
    RIMO_PROPERTY(Bitmap*, bitmap, Bitmap)

protected:
    GifFrame();

private:
    // How the next image finds this one's area: 2 cleared, 3 as it was before this image.
    int _disposal = 0;
    int _left = 0;
    int _top = 0;
    int _width = 0;
    int _height = 0;
    std::vector<unsigned char> _pictureBefore;
};

class GifAnimation : public cocos2d::Ref {
public:
    // Null when the file can't be read, isn't a GIF, has no image that decoded or no usable colour map.
    // Files are decoded once: animations made from the same bytes share their pictures, and what is wrong
    // with a file is logged once. purgeDecoded forgets every decoded file.
    static GifAnimation* create(const char* path);
    static void purgeDecoded();
    // All pictures of one file together may take this many bytes (256 MB unless set; 0 or less sets that
    // again); images past it are left out, with one line. Tools that decode many files in a row set less.
    static void setMaxDecodedBytes(long long bytes);

    virtual bool init(const char* path);

    RIMO_PROPERTY(cocos2d::__String*, filename, Filename)
    RIMO_PROPERTY(int, width, Width)
    RIMO_PROPERTY(int, height, Height)
    // GifFrame in file order.
    RIMO_PROPERTY(cocos2d::__Array*, frameList, FrameList)
    RIMO_PROPERTY(float, elapsed, Elapsed)
    RIMO_PROPERTY(int, totalDelay, TotalDelay)

public:
    // -1 until start.
    int getCurrentIndex() const { return _currentIndex; }
    // Restarts at time milliseconds: the first frame that ends after it becomes current.
    void start(int milliseconds);
    // Advances by dt seconds, wrapping once at the end; true when the current frame changed.
    bool update(float dt);
    // Makes frame index (limited to the frames there are) current; returns the previous current index.
    int setCurrentFrame(int index);
    GifFrame* getFrame(unsigned index) const;
    GifFrame::Bitmap* getCurrentBitmap() const;

protected:
    GifAnimation() = default;

private:
    // The first frame from `from` on that ends after seconds becomes current.
    void search(int from, float seconds);

    int _currentIndex = -1;
};

} // namespace rimo
