#pragma once

#include <cmath>
#include <vector>

// Plain single-precision implementation of the LSTM / GRU / dense maths on Keras-layout
// weights: the yardstick the optimised layers are held against.
namespace scalar_reference
{
using Matrix = std::vector<std::vector<float>>;

inline float sigmoid (float x) { return 1.0f / (1.0f + std::exp (-x)); }

/** Linear-interpolation delay: w + 1 slots, the new state into slot w, the fed-back state
    frac * slot[0] + (1 - frac) * slot[1], then the slots move down. */
struct Delay
{
    int w = 1;
    float frac = 0.0f;
    std::vector<std::vector<float>> slots;

    void prepare (float d, size_t n)
    {
        w = static_cast<int> (std::floor (d));
        frac = d - static_cast<float> (w);
        slots.assign (static_cast<size_t> (w) + 1, std::vector<float> (n, 0.0f));
    }

    void step (const std::vector<float>& fresh, std::vector<float>& current)
    {
        const auto uw = static_cast<size_t> (w);
        slots[uw] = fresh;
        for (size_t u = 0; u < current.size(); ++u)
            current[u] = frac * slots[0][u] + (1.0f - frac) * slots[1][u];
        for (size_t j = 0; j < uw; ++j)
            slots[j] = slots[j + 1];
    }
};

struct Lstm
{
    size_t n = 0;
    Matrix W, U; // in x 4n, n x 4n
    std::vector<float> b;
    std::vector<float> h, c, hn, cn;
    Delay hd, cd;

    void prepare (float delay)
    {
        n = U.size();
        h.assign (n, 0.0f);
        c.assign (n, 0.0f);
        hn.assign (n, 0.0f);
        cn.assign (n, 0.0f);
        hd.prepare (delay, n);
        cd.prepare (delay, n);
    }

    /** x holds one value per kernel row. */
    const std::vector<float>& step (const float* x)
    {
        for (size_t u = 0; u < n; ++u)
        {
            float z[4];
            for (size_t g = 0; g < 4; ++g)
            {
                const size_t col = g * n + u;
                float s = b[col];
                for (size_t k = 0; k < W.size(); ++k)
                    s += W[k][col] * x[k];
                for (size_t j = 0; j < n; ++j)
                    s += U[j][col] * h[j];
                z[g] = s;
            }
            const float i = sigmoid (z[0]), f = sigmoid (z[1]), g = std::tanh (z[2]), o = sigmoid (z[3]);
            cn[u] = i * g + f * c[u];
            hn[u] = o * std::tanh (cn[u]);
        }
        cd.step (cn, c);
        hd.step (hn, h);
        return h;
    }
};

struct Gru
{
    size_t n = 0;
    Matrix W, U, B; // in x 3n, n x 3n, 2 x 3n
    std::vector<float> h, hn;
    Delay hd;

    void prepare (float delay)
    {
        n = U.size();
        h.assign (n, 0.0f);
        hn.assign (n, 0.0f);
        hd.prepare (delay, n);
    }

    const std::vector<float>& step (const float* x)
    {
        for (size_t u = 0; u < n; ++u)
        {
            float wx[3], uh[3];
            for (size_t g = 0; g < 3; ++g)
            {
                const size_t col = g * n + u;
                float a = B[0][col], r = B[1][col];
                for (size_t k = 0; k < W.size(); ++k)
                    a += W[k][col] * x[k];
                for (size_t j = 0; j < n; ++j)
                    r += U[j][col] * h[j];
                wx[g] = a;
                uh[g] = r;
            }
            const float z = sigmoid (wx[0] + uh[0]);
            const float r = sigmoid (wx[1] + uh[1]);
            const float cand = std::tanh (wx[2] + r * uh[2]);
            hn[u] = (1.0f - z) * cand + z * h[u];
        }
        hd.step (hn, h);
        return h;
    }
};

struct Dense
{
    Matrix W; // in x out
    std::vector<float> b;

    float first (const std::vector<float>& x) const
    {
        float s = b[0];
        for (size_t j = 0; j < x.size(); ++j)
            s += W[j][0] * x[j];
        return s;
    }
};
} // namespace scalar_reference
