/*
 * Watches a worker pool from outside, through atomics that its tasks change and through its idle
 * and thread counts. Tasks go into a local or a network lane, and the waits carry time limits.
 */
#include "platform/media/WorkerPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using media::WorkerPool;

TEST(WorkerPool, StartsThreadsOnFirstUseAndRunsEverything) {
    WorkerPool pool(3);
    EXPECT_EQ(pool.threadCount(), 0u);
    std::atomic<int> ran { 0 };
    for (int i = 0; i < 20; ++i)
        pool.submit(i % 2 ? WorkerPool::Lane::local : WorkerPool::Lane::network, [&] { ++ran; });
    ASSERT_TRUE(pool.waitUntilIdle(5));
    EXPECT_EQ(ran.load(), 20);
    EXPECT_EQ(pool.threadCount(), 3u);
}

TEST(WorkerPool, SlowDownloadsNeverHoldEveryThread) {
    WorkerPool pool(3);
    std::atomic<bool> release { false };
    // Five blocked downloads outnumber the three threads, so without a limit on the network lane
    // they would occupy every thread and the local task could not run before the release.
    for (int i = 0; i < 5; ++i)
        pool.submit(WorkerPool::Lane::network, [&] {
            while (!release)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        });
    std::atomic<bool> localRan { false };
    pool.submit(WorkerPool::Lane::local, [&] { localRan = true; });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!localRan && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(localRan);
    // The downloads are still looping here, so the short wait has to give up and report false.
    EXPECT_FALSE(pool.waitUntilIdle(0.01));
    release = true;
    EXPECT_TRUE(pool.waitUntilIdle(5));
}

TEST(WorkerPool, AThrowingTaskCostsOnlyItself) {
    WorkerPool pool(2);
    std::atomic<int> ran { 0 };
    pool.submit(WorkerPool::Lane::local, [] { throw std::runtime_error("disk"); });
    pool.submit(WorkerPool::Lane::local, [&] { ++ran; });
    ASSERT_TRUE(pool.waitUntilIdle(5));
    EXPECT_EQ(ran.load(), 1);
}
