#include "online/feedback.h"

namespace {
Feedback* s_instance = nullptr;
}

Feedback* Feedback::instance()
{
    if (!s_instance)
        s_instance = new Feedback;
    return s_instance;
}

Feedback::Feedback()
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Feedback"));
    setFixedSize(512, 512);
}

Feedback::~Feedback()
{
    if (s_instance == this)
        s_instance = nullptr;
}
