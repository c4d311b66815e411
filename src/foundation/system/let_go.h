// CZM_LetGo: large structures of plain data destroyed on a thread of their own. A document of
// 100,000 objects keeps a saved form of each for its recovery files; freeing them as the document
// closes (an open replacing it, a quit) takes tens of milliseconds of cache misses that the user
// waits for and nothing needs; so does closing a removed file of tens of megabytes
// (CZM_FileRelease). Only what touches nothing but its own memory or descriptor may be handed
// over: strings, containers and shared pointers of such, an open file, the removal of files whose
// names nothing else will take, never a document's objects or a Qt type.
#pragma once

#include <memory>
#include <utility>

class CZM_LetGo {
public:
    /// Destroys `value` on the releasing thread (here, when no thread can be had).
    template <class T> static void Later(T value) { Hand(std::make_unique<Held<T>>(std::move(value))); }
    /// Holds the thread back from what it is given while it lives: the caller frees much itself
    /// meanwhile, and two threads freeing into one heap wait for each other's locks.
    class Pause {
    public:
        Pause();
        ~Pause();
        Pause(const Pause&) = delete;
        Pause& operator=(const Pause&) = delete;
    };
    /// Waits until everything handed over so far is destroyed; never while a Pause lives.
    static void Wait();

    /// What the releasing thread destroys; Held is the one kind.
    struct Item {
        virtual ~Item() = default;
    };

private:
    template <class T> struct Held final : Item {
        explicit Held(T&& moved)
            : value(std::move(moved))
        { }
        T value;
    };
    static void Hand(std::unique_ptr<Item> item);
};
