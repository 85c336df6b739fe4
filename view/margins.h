// Margin cropping: the white strip on each side of the page, less a kept margin.
#pragma once

void detect_margins();
